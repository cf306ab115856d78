#include "player/ball.h"

#include "effects/fading_ball.h"
#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "game/music.h"
#include "game/screens.h"
#include "game/strike.h"
#include "game/walls.h"
#include "player/paddle.h"
#include "startup/movement.h"

#include <algorithm>
#include <cmath>

EB_REGISTER_KIND(Ball);

namespace {
constexpr double kSpeed = 1.25;
constexpr double kSlowSpeed = 0.625;
constexpr double kStuckLimit = 10;    // Wall touches in a row before the ball is sent back
constexpr double kSunkLimit = 6;      // px below the Paddle's y past which it no longer bounces
constexpr double kGameOverDelay = 60; // steps between losing the last ball and the game-over screen
// A ball this close to level (its vertical speed under this share of its speed: 1.2 degrees)
// can cross the room for ever, the walls pushing it back up as far as it came down. Smaller
// shares left such balls in long autopilot runs; this one freed every ball found.
constexpr double kNearlyLevel = 0.0215;

template <class T> void setSolid(World& w, bool solid) {
    w.forEach<T>([solid](T& e) { e.solid = solid; });
}
} // namespace

Paddle* Ball::paddle() const { return world().first<Paddle>(); }

void Ball::onCreate() {
    if (!sprite) setLook(BallLook::Plain);
    timers[MagnetPuff] = 30;
    timers[AfterImage] = 3;
}

void Ball::onTimer(int n) {
    switch (n) {
    case Launch:
        setVspeed(-statVelocity);
        break;
    case Lost:
        // Another ball may have come into play meanwhile; then the run goes on.
        if (world().count<Ball>() <= 1) openGameOver(world());
        remove();
        break;
    case MagnetPuff:
        magnetPuff();
        break;
    case AfterImage:
        afterImage();
        break;
    default:
        break;
    }
}

void Ball::afterImage() {
    world().create<FadingBall>(x, y, depth + 1, [this](FadingBall& f) {
        f.sprite = sprite;
        f.alpha = alpha * 0.4;
        f.frameSpeed = 0;
    });
    timers[AfterImage] = 3;
}

void Ball::onStep() {
    Paddle* p = paddle();
    nudge();
    if (p && p->powerupMagnet) magnetSteer(*p);
    if (recentCollisions > 0) recentCollisions -= 0.5;
    ghostLook();
    if (p && p->powerupFireball) fireParticles();
    speedRule();
    if (held()) glueHoldAndRelease();
    if (p && p->powerupAssist) assistTrigger(*p);
    if (p && p->powerupBoomerang) boomerangAnimation();
}

void Ball::nudge() {
    // A ball moving sideways, or nearly so, would never come down again.
    const bool nearlyLevel = vspeed() == 0 || std::abs(vspeed()) < kNearlyLevel * speed();
    if (nearlyLevel && !held() && launched())
        setVspeed(vspeed() + world().random().choose({-1.0, -0.5, 0.5, 1.0}));
}

void Ball::ghostLook() {
    if (alpha < 1) {
        int plain = 0;
        world().forEach<Ball>([&plain](Ball& b) {
            if (b.alpha == 1) ++plain;
        });
        // The last plain ball is gone: this ghost carries the run on.
        if (plain == 0) alpha = 1;
        else if (look_ == BallLook::Plain)
            setLook(BallLook::Ghost);
    } else if (look_ == BallLook::Ghost) {
        setLook(BallLook::Plain);
    }
}

void Ball::speedRule() {
    if (!launched()) return;
    if (globals(*this).slowmo) {
        statVelocity = kSlowSpeed;
        setSpeed(std::clamp(speed(), -kSlowSpeed, kSlowSpeed)); // a slower ball stays slower
    } else {
        statVelocity = kSpeed;
        setSpeed(kSpeed);
    }
}

void Ball::onEndStep() {
    // Fire and boomerang balls go through eyes; every other ball is pushed back out.
    const Paddle* p = paddle();
    if (p && (p->powerupFireball || p->powerupBoomerang)) return;
    gtfoCategory(*this, Category::Bumper);
}

double Ball::bouncePitch(double low, double high) {
    double pitch = world().random().real(low, high);
    const Paddle* p = paddle();
    if (p && p->powerupBigger) {
        pitch /= 2;
        globals(*this).screenshake = 2;
    }
    return pitch;
}

void Ball::touchWall(Wall& wall) {
    setSolid<Wall>(world(), true);
    world().bounce(*this);
    playSoundAtPitch(world(), "snd_bounce", bouncePitch(0.85, 1.15));
    setSolid<Wall>(world(), false);
    gtfo<Wall>(*this);
    recentCollisions += 1;
    // Wedged against a wall for a while: start over from where the ball came from.
    if (recentCollisions > kStuckLimit) {
        x = startX;
        y = startY;
    }
    if (Paddle* p = paddle(); p && p->powerupBoomerang) boomerangReturn(wall, *p);
}

void Ball::touchGlass(Glass& glass) {
    if (look_ == BallLook::Ghost || !glass.visible) return;
    world().forEach<Wall>([](Wall& w) {
        if (w.visible) w.solid = true;
    });
    glass.solid = true; // the piece itself sends the ball back
    // A ball landing on the seam of two pieces touches both in one step: only the first piece
    // bounces it (a second bounce would turn it back down through the glass), and both break.
    // Whatever face or corner it met, a ball sent back by glass leaves upward: a corner met
    // on the way past could otherwise only turn it aside, down into a broken neighbour's gap.
    if (glassBounceStep_ != world().stepNumber()) {
        glassBounceStep_ = world().stepNumber();
        world().bounce(*this);
        setVelocity(hspeed(), -std::abs(vspeed()));
    }
    playSound(world(), "snd_bounce");
    setSolid<Wall>(world(), false);
    glass.solid = false;
    gtfo<Wall>(*this);
    glass.visible = false;
    playSound(world(), "snd_glass", 0.8, 1.2);
}

void Ball::touchPaddle(Paddle& p) {
    if (!(bbox().bottom < p.y + kSunkLimit && vspeed() >= 0)) return;
    applyPaddleAngleRule(*this, p, statVelocity);
    if (p.powerupBoomerang) setLook(BallLook::Boomerang);
    if (held()) return; // a held ball is re-aimed silently
    if (p.powerupGlue > 0) glueCatch(p);
    else
        playSoundAtPitch(world(), "snd_paddle", bouncePitch(0.9, 1.1));
}

void Ball::touchBumper(Entity& eye) { strikeEye(*this, eye); }

void Ball::onLeaveRoom() {
    if (timers[Lost] >= 0) return; // already lost, waiting for the game-over screen
    if (world().count<Ball>() <= 1) {
        timers[Lost] = kGameOverDelay;
        stopSong(world());
        playSound(world(), "snd_game_over");
    } else {
        remove();
    }
}

void Ball::onDraw(Draw& d) {
    const Paddle* p = paddle();
    if (p && p->powerupFireball) drawFireUnderlay(d);
    if (p && p->powerupBigger) d.sprite(jumboSprite(), frame, x, y, 1, 1, 0, kWhite, alpha);
    else
        d.self(*this);
}

void Ball::declareCollisions(Collisions& c) {
    c.on(&Ball::touchWall);
    c.on(&Ball::touchGlass);
    c.on(&Ball::touchPaddle);
    c.on(Category::Bumper, &Ball::touchBumper);
}

void Ball::fields(Fields& f) {
    f("statVelocity", statVelocity)("recentCollisions", recentCollisions)("gluedObject", gluedObject)(
        "gluedOffset", gluedOffset)("savedVelocity", savedVelocity);
}
