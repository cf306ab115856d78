/*
 * Runs a ship from its wait above the room to its explosion. Until the MakeEyes timer has run
 * makeEyes, onStep returns at once; afterwards each step eases the ship toward yGoal, turns it and
 * lets carryEyes place the eyes around it. When no child reference leads to a living eye,
 * destroyAnimation stops the spin and Explode is armed. The frame doubles as the tier, which eyes
 * read through their parent reference.
 */
#include "enemies/ship.h"

#include "effects/debris.h"
#include "enemies/eye.h"
#include "engine/world.h"
#include "game/globals.h"
#include "powerups/drops.h"

#include <algorithm>
#include <cmath>

EB_REGISTER_KIND(Ship);

namespace {
const char* const kShipSprites[4] = {"spr_ship_scout", "spr_ship_bar", "spr_ship_square", "spr_ship_disc"};
constexpr int kSlotCounts[4] = {1, 2, 4, 8};
constexpr double kSquareOffsets[4] = {45, -135, -45, -225};
} // namespace

// A ship of unknown type has no slots, so it counts as empty on its first step after makeEyes and
// begins its destroy animation.
int eyeSlotCount(int shipType) { return shipType >= 0 && shipType < 4 ? kSlotCounts[shipType] : 0; }

EyeSlot eyeSlot(int shipType, int slot) {
    switch (shipType) {
    case 1:
        return {8, slot == 0 ? 0.0 : -180.0};
    case 2:
        // The four diagonals, -225 being the same as 135. The slot indexes the table directly, so
        // it must be 0 to 3.
        return {6, kSquareOffsets[slot]};
    case 3:
        return {9, slot * 45.0};
    default:
        return {0, 0}; // the scout's one eye sits on its centre
    }
}

void Ship::onCreate() {
    yGoal = 32;
    statTorque = world().random().choose({-1.0, 1.0});
    numChildren = 0;
    destroyAnimation = false;
    depth += 10;
    // While it waits above the room a Ship already wears its type's look.
    setSprite(shipType >= 0 && shipType < 4 ? kShipSprites[shipType] : kShipSprites[0]);
}

void Ship::onTimer(int n) {
    if (n == MakeEyes) makeEyes();
    else if (n == Explode)
        explode();
}

void Ship::makeEyes() {
    eyesMade_ = true;
    numChildren = eyeSlotCount(shipType);
    const Ref<Ship> self = ref<Ship>();
    for (int n = 0; n < numChildren; ++n)
        child[std::size_t(n)] =
            world().create<Eye>(x, y, depth - 5, [&](Eye& e) { e.parent = self; }).ref<Eye>();
}

void Ship::onStep() {
    if (!eyesMade_) return;

    // Covers a tenth of the remaining way, at most 5 a step: 100 away moves 5, 20 away moves 2.
    y += std::clamp((yGoal - y) * 0.1, -5.0, 5.0);
    // Easing alone would creep up on yGoal without landing on it, and both carryEyes and
    // Eye::orbit test for exact equality.
    if (std::abs(yGoal - y) < 1) y = yGoal;

    if (!destroyAnimation) angle += globals(*this).slowmo ? statTorque * 0.5 : statTorque;

    if (shipType >= 0 && shipType < 4) setSprite(kShipSprites[shipType]);

    // Runs after the move and the turn, so the eyes sit on this step's position and angle.
    carryEyes();

    // Skipped once the animation has begun; otherwise Explode would be armed anew each step and
    // not run out.
    if (!destroyAnimation) {
        bool anyEye = false;
        for (int n = 0; n < eyeSlotCount(shipType); ++n)
            anyEye = anyEye || world().exists(child[std::size_t(n)]);
        if (!anyEye) {
            playSound(world(), "snd_critical", 0.8, 1.2);
            destroyAnimation = true;
            timers[Explode] = 60;
        }
    }
}

void Ship::carryEyes() {
    const bool arrived = y == yGoal;
    for (int n = 0; n < eyeSlotCount(shipType); ++n) {
        Eye* eye = world().get(child[std::size_t(n)]);
        if (!eye) continue; // a gone Eye leaves its slot empty
        const EyeSlot slot = eyeSlot(shipType, n);
        eye->x = x + lengthdirX(slot.distance, angle + slot.angleOffset);
        eye->y = y + lengthdirY(slot.distance, angle + slot.angleOffset);
        if (arrived) {
            // Repeated each step, so a struck eye's mode 1 ends at the ship's next step. Only
            // frame 0 is changed, which leaves the struck frame 2 showing.
            eye->mode = 0;
            if (eye->frame == 0) eye->frame = 1;
        }
    }
}

void Ship::explode() {
    World& w = world();
    // One large and four small pieces per eye made: a ship of eight scatters 40.
    for (int n = 0; n < numChildren; ++n) {
        w.create<Debris>(x, y, 90, [&](Debris& d) { d.frame = frame; });
        for (int i = 0; i < 4; ++i)
            w.create<Debris>(x, y, 90, [&](Debris& d) {
                d.frame = frame;
                d.shrunk();
            });
    }
    // Only the wave's last Ship may drop a powerup; one still in its destroy animation counts.
    if (w.count<Ship>() <= 1) w.service<WaveDrop>().run(w, x, y);
    if (tier() == 5) globals(w).bossesKilled += 1;
    playSound(w, "snd_explosion", 0.9, 1.1);
    // Comes last because the count above includes this ship, a lone one counting as 1.
    remove();
}

void Ship::onDraw(Draw& d) {
    // The shake is only drawn; x stays put, so the debris starts from the true centre.
    const double jitter = destroyAnimation ? world().random().real(-2, 2) : 0;
    d.sprite(sprite, frame, x + jitter, y, xScale, yScale, angle, blend, alpha);
}

void Ship::fields(Fields& f) {
    f("shipType", shipType)("percentShooters", percentShooters)("yGoal", yGoal)("statTorque", statTorque)(
        "numChildren", numChildren)("child", child)("destroyAnimation", destroyAnimation);
}
