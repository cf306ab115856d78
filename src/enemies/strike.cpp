// The strike rule: what a Ball or a parried Laser does to the Eye it touches.
#include "game/strike.h"

#include "enemies/eye.h"
#include "enemies/projectiles.h"
#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "player/ball.h"
#include "player/paddle.h"

namespace {
void removeStriker(Entity& striker) {
    // A hit uses up a Laser, while a Ball stays to bounce.
    if (striker.is<Laser>() && !striker.removed()) striker.remove();
}

void bounceOffBumpers(World& w, Entity& ball) {
    // Bumpers are solid only for the length of this bounce.
    w.forEachCategory(Category::Bumper, [](Entity& e) { e.solid = true; });
    w.bounce(ball);
    w.forEachCategory(Category::Bumper, [](Entity& e) { e.solid = false; });
}
} // namespace

void strikeEye(Entity& striker, Entity& target) {
    Eye* eye = target.as<Eye>();
    if (!eye) return;
    World& w = striker.world();
    const Paddle* paddle = w.first<Paddle>();
    const bool bigger = paddle && paddle->powerupBigger;
    const bool fire = paddle && paddle->powerupFireball;

    // A vulnerable satellite answers a strike with a shot at the Paddle 5 steps later.
    if (eye->isSatellite() && eye->canTakeDamage && eye->mode == 0) {
        eye->timesHit += 1;
        // Clearing this here keeps the ready branch below from counting the same hit twice. That
        // branch still shows the struck look and arms the death check, which a satellite survives.
        eye->canTakeDamage = false;
        eye->timers[Eye::DamageCooldown] = 5;
        eye->projectileDir = paddle ? pointDirection(eye->x, eye->y, paddle->x, paddle->y) : 270;
        eye->timers[Eye::Reload] = 5;
        removeStriker(striker);
    }

    // Taken before mode becomes 1, because the burn sound further down needs the state at contact.
    const bool ready = eye->mode == 0;
    const char* sound = "snd_clink";
    if (ready) {
        sound = "snd_bumper";
        eye->mode = 1;
        eye->frame = 2;
        // Only an idle check is armed, so more strikes within the 10 steps add hits without
        // putting it off.
        if (eye->timers[Eye::DeathCheck] == -1) eye->timers[Eye::DeathCheck] = 10;
        eye->timers[Eye::StruckLook] = 5;
        if (eye->canTakeDamage) {
            // Counting 2 breaks a tier 3 or 4 eye in one strike and the boss in three instead of
            // five.
            eye->timesHit += bigger ? 2 : 1;
            eye->canTakeDamage = false;
            eye->timers[Eye::DamageCooldown] = 5;
            removeStriker(striker);
        }
    }

    if (striker.is<Ball>()) {
        if (fire) {
            if (ready) playSound(w, "snd_burn");
            // A fire ball flies straight on, without a bounce or the usual sound.
            return;
        }
        double pitch = w.random().real(0.9, 1.1);
        if (bigger) {
            pitch *= 0.5;
            globals(w).screenshake = 2;
        }
        // A returning boomerang neither bounces nor sounds here, though the hit above has counted.
        if (striker.as<Ball>()->look() != BallLook::BoomerangReturn) {
            bounceOffBumpers(w, striker);
            playSoundAtPitch(w, sound, pitch);
        }
    } else {
        playSound(w, sound, 0.9, 1.1);
    }
}
