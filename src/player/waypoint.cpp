/*
 * Builds a preview line out of short-lived nodes, each of which finds one stretch of the course.
 * On creation a node walks along its direction until it meets a Wall or the Paddle, then stands
 * still; the collision handlers turn its direction there and create the next node, which does the
 * same. The chain ends by itself when a walk meets nothing within its limit, and spawnMoreDudes
 * keeps a node from continuing twice.
 */
#include "player/waypoint.h"
#include "engine/sim_math.h"

#include "engine/world.h"
#include "game/walls.h"
#include "player/paddle.h"
#include "startup/movement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

EB_REGISTER_KIND(Waypoint);

namespace {
constexpr int kWalkLimit = 32;  // px a node travels before the chain ends
constexpr double kLifetime = 2; // steps
constexpr double kFadeDistance = 48;
constexpr Color kLineColor = Color::hex(0x57F2AC);

double rad(double degrees) { return degrees * std::numbers::pi / 180; }
} // namespace

void Waypoint::onCreate() {
    setMask("spr_waypoint");
    // Moves of 1 px, 32 at most; a node that starts out blocked stays where it is. y is subtracted
    // because it grows downward: direction 90 goes up.
    for (int moves = 0; moves < kWalkLimit && !blocked(x, y); ++moves) {
        x += simmath::cos(rad(direction()));
        y -= simmath::sin(rad(direction()));
    }
    timers[Expire] = kLifetime;
    setSpeed(0);
    alpha = 1;
    spawnMoreDudes = true;
}

void Waypoint::onTimer(int n) {
    if (n == Expire) remove();
}

void Waypoint::onStep() {
    // A root node, or one whose source is gone, has no segment to show.
    if (!world().exists(source)) visible = false;
}

bool Waypoint::wallAt(double px, double py) const { return world().touching<Wall>(*this, px, py) != nullptr; }

bool Waypoint::blocked(double px, double py) const {
    return wallAt(px, py) || world().touching<Paddle>(*this, px, py) != nullptr;
}

void Waypoint::continueAt(double px, double py) {
    const Ref<Waypoint> self = ref<Waypoint>();
    const double dir = direction();
    world().create<Waypoint>(px, py, depth + 1, [&](Waypoint& w) {
        w.source = self;
        w.setDirection(dir);
    });
}

void Waypoint::touchWall(Wall&) {
    gtfo<Wall>(*this);
    if (!spawnMoreDudes) return;
    const double dx = simmath::cos(rad(direction())), dy = -simmath::sin(rad(direction()));
    // Probes 1 px ahead on each axis and mirrors the blocked one: direction 30 turns to 150 at a
    // side wall, and in a corner on to -150, straight back.
    if (wallAt(x + dx, y)) setDirection(180 - direction());
    if (wallAt(x, y + dy)) setDirection(-direction());
    const double ex = 2 * simmath::cos(rad(direction())), ey = -2 * simmath::sin(rad(direction()));
    // With a Wall still 2 px ahead on the new course, the chain ends here.
    if (!wallAt(x + ex, y + ey)) continueAt(x + ex, y + ey);
    spawnMoreDudes = false;
}

void Waypoint::touchPaddle(Paddle& paddle) {
    statVelocity = 1;
    applyPaddleAngleRule(*this, paddle, statVelocity);
    if (spawnMoreDudes) {
        continueAt(x + simmath::cos(rad(direction())), y - simmath::sin(rad(direction())));
        spawnMoreDudes = false;
    }
    // The speed only served the angle rule; the node itself must not move.
    setSpeed(0);
}

void Waypoint::onDraw(Draw& d) {
    const Waypoint* from = world().get(source);
    if (!from || from == this) return;
    const Paddle* paddle = world().first<Paddle>();
    const double gap = paddle ? world().gap(*this, *paddle) : kFadeDistance;
    // Fades with the distance to the Paddle: 0.5 when touching, 0.25 at 24 px, 0 from 48 px on or
    // without a Paddle.
    const double a = std::clamp(map_value(gap, 0, kFadeDistance, 0.5, 0), 0.0, 0.5) * alpha;
    d.line(x, y, from->x, from->y, 2, kLineColor, a);
    d.setColor(kWhite);
    d.setAlpha(1);
}

void Waypoint::declareCollisions(Collisions& c) {
    c.on(&Waypoint::touchWall);
    c.on(&Waypoint::touchPaddle);
}

void Waypoint::fields(Fields& f) {
    f("source", source)("statVelocity", statVelocity)("spawnMoreDudes", spawnMoreDudes);
}
