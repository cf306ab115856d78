// What the Magnet, Glue, Fireball, Boomerang, Bigger and Assist powerups do to every Ball.
#include "effects/cloud.h"
#include "effects/debris.h"
#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "game/walls.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "player/waypoint.h"

#include <algorithm>

namespace {
constexpr double kMagnetTurn = 5;      // degrees per step at most
constexpr double kMagnetFreeZone = 32; // falling balls this near the top are left alone
constexpr double kMagnetAnimateTime = 180;
constexpr double kFireParticleDepth = 90;

// The plain difference of the two angles, so a target across 0/360 is reached the long way.
void turnToward(Entity& e, double target) {
    e.setDirection(e.direction() + std::clamp(target - e.direction(), -kMagnetTurn, kMagnetTurn));
}
} // namespace

void Ball::magnetSteer(const Paddle& p) {
    setLook(BallLook::Magnet);
    if (vspeed() > 0 && y > kMagnetFreeZone) turnToward(*this, pointDirection(x, y, p.x, p.y));
    if (vspeed() < 0 && world().countCategory(Category::Bumper) > 0) {
        const Entity* eye = world().nearestCategory(Category::Bumper, x, y);
        turnToward(*this, pointDirection(x, y, eye->x, eye->y));
    }
    // The magnet sprite animates while the magnet is running out.
    frameSpeed = p.timers[Paddle::MagnetEnd] < kMagnetAnimateTime ? 1 : 0;
}

void Ball::magnetPuff() {
    if (const Paddle* p = paddle(); p && p->powerupMagnet) world().create<Cloud>(x, y, depth + 10);
    timers[MagnetPuff] = 10;
}

void Ball::fireParticles() {
    for (int i = 0; i < 2; ++i) {
        const double offset = world().random().real(-2, 2);
        const int particleFrame = world().random().choose({0, 1, 2});
        world().create<Debris>(x + offset, y, kFireParticleDepth, [&](Debris& d) {
            d.setSprite("spr_fireparticles");
            d.frame = particleFrame;
            d.xScale = 0.5;
            d.yScale = 0.5;
            d.gravity = 0;
            d.setVelocity(0, 0);
            d.type = 1;
        });
    }
}

void Ball::glueCatch(Paddle& p) {
    gluedObject = p.ref<Paddle>();
    gluedOffset = x - p.x;
    savedVelocity = speed();
    setSpeed(0);
    playSound(world(), "snd_squish");
}

void Ball::glueHoldAndRelease() {
    const Paddle* holder = world().get(gluedObject);
    if (!holder) return;
    // A hit that spends the last charge lets the ball go as letting go of the button would:
    // kept marked as held, it would never sound on the paddle or be caught again.
    if (holder->powerupGlue <= 0 || !world().input().buttonHeld) {
        setSpeed(savedVelocity);
        gluedObject = {};
        playSound(world(), "snd_squash", 0.8, 1.2);
    } else {
        x = std::clamp(holder->x + gluedOffset, 2.0, world().roomWidth() - 2.0);
        setSpeed(0);
    }
}

void Ball::assistTrigger(const Paddle& p) {
    // A chain of Waypoints traces the next paddle bounce for a ball falling onto the Paddle.
    const bool above = world().lineHit<Paddle>(x, y, x, y + world().roomHeight(), false) != nullptr;
    if (!above || vspeed() < 0) return;
    world().create<Waypoint>(x, p.y, depth + 1, [](Waypoint& node) { node.setDirection(270); });
}

void Ball::boomerangAnimation() { frameSpeed = std::max(frameSpeed, 1.0); }

void Ball::boomerangReturn(const Wall& wall, const Paddle& p) {
    if (wall.bbox().bottom > 0) return; // only the top wall sends a boomerang back
    double pitch = world().random().real(0.85, 1.15);
    if (p.powerupBigger) pitch /= 2;
    setLook(BallLook::BoomerangReturn);
    playSoundAtPitch(world(), "snd_boomerang", pitch);
    setDirection(pointDirection(x, y, p.x, p.y));
}

void Ball::drawFireUnderlay(Draw& d) {
    d.setBlendMode(BlendMode::Additive);
    d.sprite("spr_ball_fire", 0, x, y, xScale, yScale, direction(), blend, alpha);
    d.setBlendMode(BlendMode::Normal);
}

namespace {
struct LookSprites {
    const char* normal;
    const char* jumbo; // drawn over the ball under the Bigger powerup
};
// In the order of BallLook.
constexpr LookSprites kLookSprites[] = {
    {"spr_ball", "spr_ball_jumbo"},
    {"spr_ball_ghost", "spr_ball_jumbo_ghost"},
    {"spr_ball_magnet", "spr_ball_jumbo_magnet"},
    {"spr_ball_boomerang", "spr_ball_boomerang_jumbo"},
    {"spr_ball_boomerang_return", "spr_ball_boomerang_return_jumbo"},
};
} // namespace

void Ball::setLook(BallLook look) {
    look_ = look;
    setSprite(kLookSprites[int(look)].normal);
}

const char* Ball::jumboSprite() const { return kLookSprites[int(look_)].jumbo; }
