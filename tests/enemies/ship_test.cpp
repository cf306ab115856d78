// Ships: the wait, the eye layouts, the descent and spin, the destroy animation and explosion.
#include "backends/headless/headless.h"
#include "effects/debris.h"
#include "enemies/eye.h"
#include "enemies/ship.h"
#include "enemies_rig.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns a slot's distance and angle into a room position and compares the Eye with it. Screen y
// grows downwards, so the sine is subtracted. For type 1, slot 1 on an unturned Ship, distance 8
// at -180 degrees puts the Eye 8 px to the left at the same height.
void expectAtSlot(const Ship& s, const Eye& e, int slot) {
    const EyeSlot at = eyeSlot(s.shipType, slot);
    EXPECT_NEAR(e.x, s.x + at.distance * std::cos((s.angle + at.angleOffset) * kDegToRad), 1e-9) << slot;
    EXPECT_NEAR(e.y, s.y - at.distance * std::sin((s.angle + at.angleOffset) * kDegToRad), 1e-9) << slot;
}

TEST(EnemiesShip, WaitsThirtyStepsThenMakesEyesBySlot) {
    EnemiesRig r;
    Ship& s = r.ship(3, 0, 50, 48, -40);
    EXPECT_EQ(s.depth, 10);
    // Stops one step short of the wait, so the next single step shows that the eyes appear on
    // exactly the thirtieth.
    r.rig.run(29);
    EXPECT_EQ(r.w.count<Eye>(), 0);
    EXPECT_EQ(s.y, -40);
    EXPECT_EQ(s.angle, 0);
    r.rig.run(1);
    ASSERT_EQ(s.numChildren, 8);
    EXPECT_EQ(r.w.count<Eye>(), 8);
    for (int n = 0; n < 8; ++n) {
        Eye* e = r.eye(s, n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->depth, 5);
        EXPECT_EQ(e->parent, s.ref<Ship>());
        EXPECT_EQ(e->mode, -1); // still descending
        expectAtSlot(s, *e, n);
    }
}

TEST(EnemiesShip, EyeLayoutsFollowTheSpin) {
    struct Case {
        int type, slots;
        double distance;
        double offsets[8];
    };
    // Offsets are compared as raw numbers, not as positions: -225 and 135 point the same way, but
    // only -225 passes for the last slot of type 2.
    const Case cases[] = {{0, 1, 0, {0}},
                          {1, 2, 8, {0, -180}},
                          {2, 4, 6, {45, -135, -45, -225}},
                          {3, 8, 9, {0, 45, 90, 135, 180, 225, 270, 315}}};
    for (const Case& c : cases) {
        EXPECT_EQ(eyeSlotCount(c.type), c.slots);
        for (int n = 0; n < c.slots; ++n) {
            EXPECT_EQ(eyeSlot(c.type, n).distance, c.distance) << c.type;
            EXPECT_EQ(eyeSlot(c.type, n).angleOffset, c.offsets[n]) << c.type << " slot " << n;
        }
        EnemiesRig r;
        Ship& s = r.arrivedShip(c.type, 0, 50);
        r.rig.run(17);
        // The Ship had already turned 3 degrees when arrivedShip returned, and 17 more steps make
        // 20. The absolute value allows a spin in either direction.
        EXPECT_EQ(std::abs(s.angle), 20); // one degree per step since the eyes were made
        for (int n = 0; n < c.slots; ++n) expectAtSlot(s, *r.eye(s, n), n);
    }
    // A type outside the table has no slots rather than being an error.
    EXPECT_EQ(eyeSlotCount(-1), 0);
}

TEST(EnemiesShip, EyesKeepTheirSlotsAsOthersDie) {
    EnemiesRig r;
    Ship& s = r.arrivedShip(3, 0, 50);
    const auto before = s.child;
    r.eye(s, 1)->remove();
    r.eye(s, 4)->remove();
    r.rig.run(10);
    EXPECT_FALSE(s.destroyAnimation);
    for (int n = 0; n < 8; ++n) {
        // The entries of dead eyes stay where they were instead of being closed up, so a slot
        // number keeps meaning the same place on the Ship; looking up a dead one gives null.
        EXPECT_EQ(s.child[std::size_t(n)], before[std::size_t(n)]);
        Eye* e = r.eye(s, n);
        if (n == 1 || n == 4) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        expectAtSlot(s, *e, n);
        EXPECT_EQ(e->mode, 0);
    }
}

TEST(EnemiesShip, DescendsClampedAndSnapsToItsGoal) {
    EnemiesRig r;
    Ship& s = r.ship(0, 0, 50, 48, -40);
    r.rig.run(30);
    EXPECT_EQ(s.y, -35); // 72 px away: 5 px a step
    std::vector<double> ys;
    // Comparing y exactly with the goal works because the Ship snaps onto it. The limit of 100
    // ends the loop if it never arrives.
    for (int i = 0; i < 100 && s.y != s.yGoal; ++i) {
        const double before = s.y;
        r.rig.run(1);
        EXPECT_LE(s.y - before, 5);
        ys.push_back(s.y);
    }
    EXPECT_EQ(s.y, 32);
    EXPECT_EQ(r.eye(s)->mode, 0);
    EXPECT_EQ(r.eye(s)->frame, 1);
    // Within 50 px the Ship moves a tenth of the way, then snaps once it is under a pixel
    // away: the last step started between 1 and 1/0.9 px short of the goal.
    ASSERT_GT(ys.size(), 15u);
    const double lastGap = 32 - ys[ys.size() - 2];
    EXPECT_GE(lastGap, 1);
    EXPECT_LT(lastGap, 1 / 0.9);
    // The gap is 47 px at ys[3], 42.3 at ys[4] and 38.07 at ys[5], so from here each gap is nine
    // tenths of the one before. The final entry is left out because that step snaps.
    for (std::size_t i = 5; i + 1 < ys.size(); ++i)
        EXPECT_NEAR(32 - ys[i], 0.9 * (32 - ys[i - 1]), 1e-9) << i;
    r.rig.run(5);
    EXPECT_EQ(s.y, 32);
}

TEST(EnemiesShip, SlowMotionHalvesOnlyTheSpin) {
    // Results come back through references so that two separate rigs, one per speed, can be
    // compared after both are gone.
    auto run = [](bool slowmo, double& y, double& angle, int& explodedAfter) {
        EnemiesRig r;
        r.g().slowmo = slowmo;
        Ship& s = r.ship(0, 0, 50, 48, -40);
        r.rig.run(40);
        y = s.y;
        angle = std::abs(s.angle);
        r.eye(s)->remove();
        // This step lets the Ship notice that its eye is gone and start the destroy animation; the
        // loop then counts the steps until it is removed.
        r.rig.run(1);
        // The Ship is freed when it explodes, so the loop looks it up by id.
        const EntityId id = s.id();
        explodedAfter = 0;
        while (r.w.find(id) && explodedAfter < 200) {
            r.rig.run(1);
            ++explodedAfter;
        }
    };
    double y1, a1, y2, a2;
    int t1, t2;
    run(false, y1, a1, t1);
    run(true, y2, a2, t2);
    EXPECT_EQ(y1, y2);
    // The spin starts on step 30, the one that makes the eyes, so steps 30 to 40 turn the Ship 11
    // times: 11 degrees, or 5.5 in slow motion.
    EXPECT_EQ(a1, 11);
    EXPECT_EQ(a2, 5.5);
    EXPECT_EQ(t1, 60);
    EXPECT_EQ(t2, 60);
}

TEST(EnemiesShip, WarningAndExplosionHappenOnce) {
    EnemiesRig r;
    Ship& s = r.arrivedShip(1, 0, 50);
    const EntityId id = s.id();
    r.eye(s, 0)->remove();
    // With one of its two eyes left the Ship must not start to explode, however long it waits.
    r.rig.run(3);
    EXPECT_EQ(r.played("snd_critical"), 0);
    r.eye(s, 1)->remove();
    r.rig.run(1);
    EXPECT_EQ(r.played("snd_critical"), 1);
    EXPECT_TRUE(s.destroyAnimation);
    const double angle = s.angle;
    r.rig.run(59);
    EXPECT_EQ(s.angle, angle); // no spin while it shakes
    EXPECT_NE(r.w.find(id), nullptr);
    r.rig.run(1);
    EXPECT_EQ(r.w.find(id), nullptr);
    // Runs on well past the explosion to show that neither sound nor the drop is repeated.
    r.rig.run(60);
    EXPECT_EQ(r.played("snd_critical"), 1);
    EXPECT_EQ(r.played("snd_explosion"), 1);
    EXPECT_EQ(r.drops.size(), 1u);
}

TEST(EnemiesShip, JittersOnlyInItsDestroyAnimation) {
    EnemiesRig r;
    Ship& s = r.arrivedShip(0, 2, 50);
    // Reads where the Ship was drawn in the last frame, since the shaking is measured as the gap
    // between the drawn x and the Ship's own x. ADD_FAILURE is used because FAIL returns void and
    // this lambda has to return a number.
    auto shipDrawX = [&]() {
        for (const RecordedDraw& d : r.rig.renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Sprite && d.spriteName == "spr_ship_scout") return d.sprite.x;
        ADD_FAILURE() << "no ship drawn";
        return 0.0;
    };
    EXPECT_EQ(shipDrawX(), 48);
    r.eye(s)->remove();
    r.rig.run(1);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        r.rig.run(1);
        const double dx = shipDrawX() - s.x;
        EXPECT_GE(dx, -2);
        EXPECT_LT(dx, 2);
        // A single step may happen to shake by nothing, so one movement in twenty steps is enough.
        moved = moved || dx != 0;
    }
    EXPECT_TRUE(moved);
}

TEST(EnemiesShip, DestroyAnimationStillHoldsUpTheLevel) {
    EnemiesRig r;
    r.w.create<Manager>(0, 0, 0);
    Ship& s = r.ship(0, 0, 50);
    r.rig.run(32);
    // The score serves as the signal here: it stays at -1 while a Ship holds the level up and
    // becomes 0 once the Ship is gone.
    ASSERT_EQ(r.g().score, -1);
    r.eye(s)->remove();
    r.rig.run(60);
    EXPECT_TRUE(s.destroyAnimation);
    EXPECT_EQ(r.g().score, -1);
    EXPECT_EQ(r.w.count<Ship>(), 1);
    r.rig.run(1);
    EXPECT_EQ(r.w.count<Ship>(), 0);
    EXPECT_EQ(r.g().score, 0);
}

TEST(EnemiesShip, OnlyTheLastOfTwoExplodingShipsDrops) {
    // Covers both Ships ending in the same step, one step apart and half an animation apart.
    for (int gap : {0, 1, 30}) {
        EnemiesRig r;
        Ship& a = r.arrivedShip(0, 0, 50, 28);
        Ship& b = r.ship(0, 0, 50, 68);
        r.rig.run(32);
        r.eye(a)->remove();
        r.rig.run(gap);
        r.eye(b)->remove();
        // The second Ship needs one step to start its animation and 60 to finish it, so 62 is
        // enough for both.
        r.rig.run(62 + gap);
        EXPECT_EQ(r.w.count<Ship>(), 0) << gap;
        ASSERT_EQ(r.drops.size(), 1u) << gap;
        // The x of 68 identifies the second Ship, which holds even when both explode in the same
        // step.
        EXPECT_EQ(r.drops[0].x, 68) << gap;
        EXPECT_EQ(r.drops[0].y, 32) << gap;
        EXPECT_EQ(r.played("snd_explosion"), 2);
    }
}

TEST(EnemiesShip, DebrisByEyeSlotsWhateverWasStruck) {
    for (int type = 0; type < 4; ++type) {
        EnemiesRig r;
        Ship& s = r.arrivedShip(type, 3, 50);
        // Removing the eyes directly, without a hit, leaves the Ship's own debris as the only kind
        // to count.
        for (int n = 0; n < s.numChildren; ++n) r.eye(s, n)->remove(); // no eye debris
        r.rig.run(61);
        ASSERT_EQ(r.w.count<Ship>(), 0);
        int large = 0, small = 0;
        for (const Entity* e : r.w.allEntities()) {
            if (!e->is<Debris>()) continue;
            EXPECT_EQ(e->frame, 3);
            // Scale tells the two sizes apart. Each slot yields one large piece and four small
            // ones, so type 3 with its 8 slots gives 8 and 32.
            if (e->xScale == 1) {
                ++large;
            } else {
                EXPECT_EQ(e->xScale, 0.2);
                EXPECT_EQ(e->yScale, 0.2);
                EXPECT_EQ(e->alpha, 1);
                ++small;
            }
        }
        EXPECT_EQ(large, eyeSlotCount(type)) << type;
        EXPECT_EQ(small, 4 * eyeSlotCount(type)) << type;
    }
}

TEST(EnemiesShip, BossCountsAndItsSatellitesDoNotHoldItUp) {
    EnemiesRig r;
    Ship& s = r.arrivedShip(0, 5, 100);
    ASSERT_EQ(r.w.count<Eye>(), 4); // the boss eye and its three satellites
    // Only the boss eye is removed here; the three satellites are still present when the Ship
    // decides to explode.
    r.eye(s)->remove();
    r.rig.run(1);
    EXPECT_TRUE(s.destroyAnimation);
    EXPECT_EQ(r.w.count<Eye>(), 0); // satellites leave with their boss eye
    r.rig.run(60);
    EXPECT_EQ(r.w.count<Ship>(), 0);
    EXPECT_EQ(r.g().bossesKilled, 1);
}

} // namespace
