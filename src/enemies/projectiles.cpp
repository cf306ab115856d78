#include "enemies/projectiles.h"

#include "enemies/strike.h"
#include "startup/globals.h"

EB_REGISTER_KIND(Laser);
EB_REGISTER_KIND(Fireball);
EB_REGISTER_KIND(Iceball);
EB_REGISTER_KIND(Swirlie);

void Projectile::onCreate() {
    if (!sprite) setSprite(ownSprite());
    // Made in slow motion, a projectile keeps its halved speed for its whole flight.
    if (globals(*this).slowmo) setSpeed(speed() * 0.5);
    statVelocity = speed();
}

void Projectile::onLeaveRoom() { remove(); }

void Projectile::fields(Fields& f) { f("wasParried", wasParried)("statVelocity", statVelocity); }

void Laser::declareCollisions(Collisions& c) { c.on(Category::Bumper, &Laser::touchBumper); }

void Laser::touchBumper(Entity& eye) {
    if (wasParried) strikeEye(*this, eye);
}

void Swirlie::onCreate() {
    timers[Spin] = 5;
    Projectile::onCreate();
}

void Swirlie::onTimer(int n) {
    if (n != Spin) return;
    angle += 90;
    timers[Spin] = 5;
}
