// Timed powerups running out on the Paddle's timers.
#include "engine/world.h"
#include "player/ball.h"
#include "player/paddle.h"

// Clears the flag the pickup set and, where the pickup also changed the balls, puts those back. A
// second catch overwrites the timer, so the time counts from the last one.
void Paddle::expirePowerup(int timer) {
    switch (timer) {
    case FireballEnd:
        powerupFireball = false;
        break;
    case MagnetEnd:
        powerupMagnet = false;
        world().forEach<Ball>([](Ball& b) {
            // Balls that have taken another look since, a ghost's for one, keep it.
            if (b.look() != BallLook::Magnet) return;
            b.setLook(BallLook::Plain);
            b.frameSpeed = 0;
            b.frame = 0;
        });
        break;
    case BoomerangEnd:
        powerupBoomerang = false;
        world().forEach<Ball>([](Ball& b) {
            if (!b.boomerang()) return;
            b.setLook(BallLook::Plain); // keeps its frame
            b.frameSpeed = 0;
        });
        break;
    case AssistEnd:
        powerupAssist = false;
        break;
    case BiggerEnd:
        powerupBigger = false;
        world().forEach<Ball>([](Ball& b) {
            // Undoes the scale of 3 from the pickup.
            b.xScale = 1;
            b.yScale = 1;
        });
        break;
    case ReflectEnd:
        powerupParry = false;
        break;
    default:
        break;
    }
}
