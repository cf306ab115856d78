/*
 * Gives enemy shots their shared life, from creation to leaving the room or meeting the paddle.
 * Creation settles sprite and speed, and a later bounce works from the speed recorded then. When
 * reflected, a Laser turns itself around, while the other kinds remove themselves and leave a
 * parried Laser in their place. Only a parried Laser passes its contact with an eye on to
 * strikeEye.
 */
#include "enemies/projectiles.h"

#include "engine/world.h"
#include "game/globals.h"
#include "game/strike.h"
#include "player/paddle.h"

EB_REGISTER_KIND(Laser);
EB_REGISTER_KIND(Fireball);
EB_REGISTER_KIND(Iceball);
EB_REGISTER_KIND(Swirlie);

namespace {
void playParry(World& w) { playSound(w, "snd_parry", 0.9, 1.1); }
} // namespace

void Projectile::onCreate() {
    if (!sprite) setSprite(ownSprite());
    // Made in slow motion, a projectile keeps its halved speed for its whole flight.
    if (globals(*this).slowmo) setSpeed(speed() * 0.5);
    // Gravity can speed up a falling shot later; bounceOff hands this recorded value to the angle
    // rule instead of the current speed.
    statVelocity = speed();
}

void Projectile::onLeaveRoom() { remove(); }

void Projectile::fields(Fields& f) { f("wasParried", wasParried)("statVelocity", statVelocity); }

void Projectile::bounceOff(const Paddle& p) {
    y = prevY;
    applyPaddleAngleRule(*this, p, statVelocity);
    angle = direction();
}

void Projectile::reflectOff(const Paddle& p) {
    World& w = world();
    bounceOff(p);
    const double newSpeed = speed(), newDirection = direction(), atX = x, atY = y;
    const Sprite* look = sprite;
    remove();
    playParry(w);
    w.create<Laser>(atX, atY, p.depth, [&](Laser& l) {
        l.wasParried = true;
        l.setSpeed(newSpeed);
        l.setDirection(newDirection);
        l.sprite = look;
        l.setMask("spr_laser"); // the look is the shot's, the shape a Laser's
    });
}

void Laser::declareCollisions(Collisions& c) { c.on(Category::Bumper, &Laser::touchBumper); }

void Laser::touchBumper(Entity& eye) {
    if (wasParried) strikeEye(*this, eye);
}

void Laser::reflectOff(const Paddle& p) {
    bounceOff(p);
    playParry(world());
    wasParried = true;
    setMask("spr_laser_parry_mask");
}

void Swirlie::onCreate() {
    timers[Spin] = 5;
    Projectile::onCreate();
}

void Swirlie::onTimer(int n) {
    if (n != Spin) return;
    // Re-arming the timer gives a quarter turn every 5 steps, a full one in 20.
    angle += 90;
    timers[Spin] = 5;
}
