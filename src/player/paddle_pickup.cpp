// The Paddle catching a falling Powerup: the entry's effect, a little growth and a sound.
#include "engine/world.h"
#include "game/globals.h"
#include "game/slow_motion.h"
#include "game/walls.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "powerups/powerup.h"

#include <algorithm>

namespace {
constexpr double kGrowth = 0.4;
constexpr double kMaxWidth = 2.5;

// Timers of the timed entries, in steps.
constexpr double kFireballTime = 900;
constexpr double kMagnetTime = 900;
constexpr double kSlowmoTime = 1500;
constexpr double kBoomerangTime = 1500;
constexpr double kAssistTime = 2100;
constexpr double kBiggerTime = 1500;
constexpr double kReflectTime = 2100;
constexpr int kGlueCharges = 4;
constexpr int kBubbleCharges = 5;

// Every plain ball sends out two ghosts from where it is; they launch a step later.
void spawnGhostBalls(World& w) {
    w.forEach<Ball>([&w](Ball& b) {
        // Ghosts carry alpha 0.66, so they never multiply: one plain ball and two ghosts give two
        // new ghosts, not six.
        if (b.alpha != 1) return;
        for (int i = 0; i < 2; ++i) {
            Ball& ghost = w.create<Ball>(b.x, b.y, b.depth);
            ghost.setHspeed(w.random().real(-1, 1));
            // Replaces the 60 steps the Ball constructor puts in the launch slot.
            ghost.timers[Ball::Launch] = 1;
            ghost.alpha = 0.66;
            ghost.setLook(BallLook::Ghost);
        }
    });
}

void startSlowMotion(World& w) {
    globals(w).slowmo = true;
    endSlowMotionIn(w, kSlowmoTime);
    playSound(w, "snd_slow_down");
}

// The index is the catalogue number a Powerup carries as its frame, so the case order must match
// the catalogue; 2 is also kGuard in powerup.cpp. Timers and charges are set, not added: catching
// Glue with one charge left gives 4, not 5.
void applyEntry(Paddle& p, int index) {
    World& w = p.world();
    switch (index) {
    case 0:
        p.xScale += kGrowth;
        break; // Plus
    case 1:
        spawnGhostBalls(w);
        break;
    case 2:
        w.forEach<Glass>([](Glass& g) { g.visible = true; });
        break; // Guard
    case 3:
        p.powerupFireball = true, p.timers[Paddle::FireballEnd] = kFireballTime;
        break;
    case 4:
        // No look is set here, as Ball::magnetSteer does that itself.
        p.powerupMagnet = true, p.timers[Paddle::MagnetEnd] = kMagnetTime;
        break;
    case 5:
        startSlowMotion(w);
        break;
    case 6:
        p.powerupGlue = kGlueCharges;
        break;
    case 7:
        p.powerupBubble = kBubbleCharges;
        break;
    case 8: // Boomerang; a ball already on its way back keeps its returning look
        w.forEach<Ball>([](Ball& b) {
            if (b.boomerang()) return;
            b.setLook(BallLook::Boomerang);
            b.frameSpeed = 1;
        });
        p.powerupBoomerang = true;
        p.timers[Paddle::BoomerangEnd] = kBoomerangTime;
        break;
    case 9:
        p.powerupAssist = true, p.timers[Paddle::AssistEnd] = kAssistTime;
        break;
    case 10: // Bigger
        // Sizes the balls at once; while the flag holds, Paddle::onStep repeats it, which also
        // covers balls created later.
        w.forEach<Ball>([](Ball& b) {
            b.xScale = 3;
            b.yScale = 3;
        });
        p.powerupBigger = true;
        p.timers[Paddle::BiggerEnd] = kBiggerTime;
        break;
    case 11:
        p.powerupParry = true, p.timers[Paddle::ReflectEnd] = kReflectTime;
        break; // Reflect
    default:
        break;
    }
}

} // namespace

// The effect comes first so that the cap also bounds the growth from Plus. From a width of 1, Plus
// gives 1.4 and then 1.8, any other entry 1.4; from 2, Plus would reach 2.8 and is cut to 2.5. An
// unknown index still grows the Paddle and plays the sound.
void Paddle::touchPowerup(Powerup& pu) {
    applyEntry(*this, int(pu.frame));
    xScale = std::min(xScale + kGrowth, kMaxWidth);
    pu.remove();
    playSound(world(), "snd_powerup");
}
