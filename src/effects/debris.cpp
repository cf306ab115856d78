#include "effects/debris.h"

#include "engine/draw.h"
#include "engine/world.h"

EB_REGISTER_KIND(Debris);

namespace {
// Marks a velocity the creator left alone; the creation handler then gives the random one.
// The random defaults need the world's generator, which a constructor cannot reach.
constexpr double kUnsetSpeed = 1e6;
constexpr double kDepth = 90;
constexpr double kShrinkPerStep = 1.0 / 120;
} // namespace

Debris::Debris() {
    alpha = 0.33;
    gravity = 0.2;
    frameSpeed = 0;
    setVelocity(kUnsetSpeed, kUnsetSpeed);
}

void Debris::onCreate() {
    Random& r = world().random();
    const double v = r.real(-3, 1);
    const double h = r.real(-2, 2);
    torque = r.choose({-3.0, -2.0, -1.0, 1.0, 2.0, 3.0});
    setVelocity(hspeed() == kUnsetSpeed ? h : hspeed(), vspeed() == kUnsetSpeed ? v : vspeed());
    if (!sprite) setSprite("spr_debris");
    depth = kDepth;
}

void Debris::onStep() {
    angle += torque;
    if (type != 1) return;
    xScale -= kShrinkPerStep;
    yScale -= kShrinkPerStep;
    if (xScale < 0) remove();
}

void Debris::onLeaveRoom() { remove(); }

void Debris::onDraw(Draw& d) {
    if (type != 1) {
        d.self(*this);
        return;
    }
    d.setBlendMode(BlendMode::Additive);
    d.self(*this);
    d.setBlendMode(BlendMode::Normal);
}

void Debris::fields(Fields& f) { f("torque", torque)("type", type); }
