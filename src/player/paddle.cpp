#include "player/paddle.h"

#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "game/music.h"
#include "player/ball.h"
#include "powerups/powerup.h"
#include "startup/movement.h"

#include <algorithm>
#include <cmath>

EB_REGISTER_KIND(Paddle);

namespace {
constexpr double kSteerLimit = 6;       // px per step
constexpr double kParryFlashTime = 180; // the last steps of Reflect flash the parry look
constexpr double kDazeBlinkTime = 120;  // the last steps of a daze blink
constexpr double kBubbleOffsetY = 3;
constexpr Color kSlowTint = Color::hex(0x379FD3);
constexpr Color kDazeTint = Color::hex(0xBD60FF);

// Clamps without asserting lo <= hi: a limit is never negative in play, but a test can
// put the slow timer anywhere.
double clampMove(double delta, double limit) { return std::max(-limit, std::min(delta, limit)); }
} // namespace

void Paddle::onCreate() {
    xScale = 2;
    frameSpeed = 0;
    canTakeDamage = true;
    slowed = false;
    slowMaxTime = -1;
    dazed = false;
    toggleBlink = false;
    powerupFireball = powerupMagnet = powerupBoomerang = false;
    powerupAssist = powerupBigger = powerupParry = false;
    powerupGlue = 0;
    powerupBubble = 0;
    bubbleAbsorbedDmgThisFrame = false;
    // Replaced by powerupParry at the first step, before anything reads it.
    parryActive = !world().input().buttonHeld;
    if (!sprite) setSprite("spr_paddle_slice");
    timers[Blink] = 5;
}

void Paddle::onTimer(int n) {
    switch (n) {
    case DamageCooldown:
        canTakeDamage = true;
        break;
    case SlowEnd:
        slowed = false;
        break;
    case DazeEnd:
        dazed = false;
        break;
    case Blink:
        toggleBlink = !toggleBlink;
        timers[Blink] = 3;
        break;
    case FireballEnd:
    case MagnetEnd:
    case BoomerangEnd:
    case AssistEnd:
    case BiggerEnd:
    case ReflectEnd:
        expirePowerup(n);
        break;
    default:
        break;
    }
}

void Paddle::onStep() {
    steer();
    shrinkAway();
    stretchTimersInSlowMotion();
    if (powerupBigger) applyBiggerBallScale();
    chooseLook();
    parryActive = powerupParry;
}

void Paddle::steer() {
    const double width = world().roomWidth();
    const double pointerX = world().input().pointerX;
    // A daze mirrors the pointer; a slow lowers the limit from 0.1 px back up to 1 px.
    const double target = dazed ? map_value(pointerX, 0, width, width, 0) : pointerX;
    const double limit = slowed ? map_value(timers[SlowEnd], 0, slowMaxTime, 1, 0.1) : kSteerLimit;
    x += clampMove(target - x, limit);
    x = std::clamp(x, 0.0, width);
}

void Paddle::shrinkAway() {
    if (xScale >= 0.5) return;
    // Pays the level reached once: from then on the paddle waits below the room.
    if (y < world().roomHeight()) globals(*this).currency += globals(*this).score;
    y = 999;
    xScale = 2;
    stopSong(world());
}

void Paddle::stretchTimersInSlowMotion() {
    if (!globals(*this).slowmo) return;
    for (double& t : timers)
        if (t > 0) t += 0.5;
}

void Paddle::applyBiggerBallScale() {
    world().forEach<Ball>([](Ball& b) {
        b.xScale = 3;
        b.yScale = 3;
    });
}

void Paddle::chooseLook() {
    if (!powerupParry) {
        setSprite("spr_paddle_slice");
    } else if (timers[ReflectEnd] < kParryFlashTime) {
        // Reflect is running out: flash between the two looks every step.
        setSprite(spriteIs("spr_paddle_slice") ? "spr_paddle_slice_parry" : "spr_paddle_slice");
    } else {
        setSprite("spr_paddle_slice_parry");
    }
}

void Paddle::onAnimationEnd() {
    // The hurt animation plays once and rests on the idle frame.
    frame = 0;
    frameSpeed = 0;
}

void Paddle::onDraw(Draw& d) {
    d.self(*this);
    if (spriteIs("spr_paddle_slice_parry") && parryActive)
        d.sprite("spr_paddle_slice_parry_outline", frame, x, y, xScale, yScale, angle, kWhite, 1);
    if (powerupGlue > 0) d.sprite("spr_paddle_sticky", frame, x, y, xScale, yScale, angle, kWhite, 1);
    if (slowed) {
        const double tint = 1 - map_value(timers[SlowEnd], 0, slowMaxTime, 0.6, 0.4);
        d.spriteFlat(sprite, frame, x, y, xScale, yScale, angle, kSlowTint, tint);
    }
    if (dazed) drawDazed(d);
    if (powerupBubble > 0)
        d.sprite("spr_bubble_shield", bubbleFlash_ ? 1 : 0, x, y + kBubbleOffsetY, xScale, yScale, angle,
                 kWhite, 0.4);
}

// The shield's hit frame shows for one picture, then the flag is spent.
void Paddle::onPreDraw() {
    bubbleFlash_ = powerupBubble > 0 && bubbleAbsorbedDmgThisFrame;
    if (powerupBubble > 0) bubbleAbsorbedDmgThisFrame = false;
}

void Paddle::drawDazed(Draw& d) {
    // In its last steps the daze blinks with the blink clock: alpha below 0 draws nothing.
    const double blink = (timers[DazeEnd] < kDazeBlinkTime && toggleBlink) ? 1 : 0;
    if (0.4 - blink >= 0) d.spriteFlat(sprite, frame, x, y, xScale, yScale, angle, kDazeTint, 0.4 - blink);
    d.sprite("spr_dazed", 0, x, y, 1, 1, 0, kWhite, 0.66 - blink);
}

void Paddle::declareCollisions(Collisions& c) {
    c.on(Category::Projectile, &Paddle::touchProjectile);
    c.on(&Paddle::touchPowerup);
}

void Paddle::fields(Fields& f) {
    f("canTakeDamage", canTakeDamage)("slowed", slowed)("slowMaxTime", slowMaxTime)("dazed", dazed)(
        "toggleBlink", toggleBlink)("powerupFireball", powerupFireball)("powerupMagnet", powerupMagnet)(
        "powerupBoomerang", powerupBoomerang)("powerupAssist", powerupAssist)("powerupBigger", powerupBigger)(
        "powerupParry", powerupParry)("powerupGlue", powerupGlue)("powerupBubble", powerupBubble)(
        "bubbleAbsorbedDmgThisFrame", bubbleAbsorbedDmgThisFrame)("parryActive", parryActive);
}

namespace {
// h for the paddle angle rule on one side: linear from 0 at 2 px off centre to +-2s at the
// edge, clamped. A paddle narrower than 2 px each side gives the full tilt beyond 2 px.
double sideTilt(double value, double from, double to, double outFrom, double outTo) {
    if (to <= from) return std::abs(outFrom) > std::abs(outTo) ? outFrom : outTo;
    const double h = map_value(value, from, to, outFrom, outTo);
    return std::clamp(h, std::min(outFrom, outTo), std::max(outFrom, outTo));
}
} // namespace

void applyPaddleAngleRule(Entity& mover, const Paddle& paddle, double s) {
    const Box edges = paddle.bbox();
    const double px = paddle.x;
    mover.setVspeed(-s);
    double h = 0;
    if (mover.x <= px) h = sideTilt(mover.x, edges.left, px - 2, -2 * s, 0);
    else
        h = sideTilt(mover.x, px + 2, edges.right, 0, 2 * s);
    if (std::abs(mover.x - px) < 2) h = 0;
    mover.setHspeed(h);
    mover.setSpeed(std::clamp(mover.speed(), -s, s));
}
