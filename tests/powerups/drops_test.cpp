/*
 * Checks how often a falling bonus appears, which entry it carries and how it ends, in a small
 * headless world. The Globals hold what steers this: the table of enabled entries and the count of
 * dry ends. A test sets them first, then makes Powerups through runDropRule, where chance decides,
 * or directly, where only the choice of entry is at stake. Results are read by counting the
 * Powerups left standing or tallying their frames, since the frame is the index of the entry
 * carried.
 */
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/walls.h"
#include "player/paddle.h"
#include "powerups/drops.h"
#include "powerups/powerup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {
struct DropRig {
    explicit DropRig(std::uint64_t seed = 1) : rig(seed), w(rig.world) {
        w.setState(std::make_unique<Globals>());
    }
    Globals& g() { return globals(w); }
    void enableOnly(std::set<int> indices) {
        for (int i = 0; i < 12; ++i) g().struct_powerups.enabled[std::size_t(i)] = indices.count(i) > 0;
    }
    // The frames of the Powerups standing now.
    std::map<int, int> frames() {
        std::map<int, int> out;
        w.forEach<Powerup>([&](Powerup& p) { ++out[int(p.frame)]; });
        return out;
    }
    HeadlessRig rig;
    World& w;
};
} // namespace

TEST(PowerupsDrops, ARunDropsAboutOneInThreeUntilFiveDryEndsThenAlways) {
    DropRig f;
    f.enableOnly({0});
    const int rolls = 4040;
    for (int i = 0; i < rolls; ++i) {
        // Zeroing the counter before a roll keeps the sure drop after five dry ends out of the
        // sample.
        f.g().sinceLastPowerup = 0;
        runDropRule(f.w, 40, 30);
    }
    const int dropped = f.w.count<Powerup>();
    // 36/101 is about 0.356, or 1440 drops in 4040 rolls; the tolerance allows 101 either way,
    // over three standard deviations.
    EXPECT_NEAR(double(dropped) / rolls, 36.0 / 101, 0.025);

    DropRig run;
    run.enableOnly({0});
    int dry = 0;
    while (run.g().sinceLastPowerup < 5) {
        const int before = run.w.count<Powerup>();
        runDropRule(run.w, 40, 30);
        if (run.w.count<Powerup>() == before) ++dry;
    }
    // Drops may fall in between, yet exactly five dry ends bring the counter to five: a drop
    // neither raises nor resets it.
    EXPECT_EQ(dry, 5);
    for (int i = 0; i < 20; ++i) {
        const int before = run.w.count<Powerup>();
        runDropRule(run.w, 40, 30);
        EXPECT_EQ(run.w.count<Powerup>(), before + 1);
    }
    EXPECT_DOUBLE_EQ(run.g().sinceLastPowerup, 5);
}

TEST(PowerupsDrops, ADropCarriesAnEnabledEntryFallsSlowlyAndNeverAnimates) {
    DropRig f;
    f.enableOnly({3, 7, 11});
    for (int i = 0; i < 900; ++i) f.w.create<Powerup>(40, 30, Powerup::kDepth);
    const std::map<int, int> frames = f.frames();
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& [index, n] : frames) {
        EXPECT_TRUE(index == 3 || index == 7 || index == 11) << index;
        EXPECT_NEAR(n, 300, 60) << index;
    }
    Powerup& p = *f.w.first<Powerup>();
    EXPECT_TRUE(p.spriteIs("spr_powerup"));
    EXPECT_EQ(p.frameCount(), 12);
    const double frame = p.frame;
    f.rig.run(10);
    // From 30 to 35 in ten steps is half a pixel a step.
    EXPECT_DOUBLE_EQ(p.y, 35);
    EXPECT_DOUBLE_EQ(p.frame, frame);
}

TEST(PowerupsDrops, WithEveryEntryDisabledTheDropVanishesAndCountsAsADrop) {
    DropRig f;
    f.enableOnly({});
    f.g().sinceLastPowerup = 5; // the rule drops for sure
    runDropRule(f.w, 40, 30);
    EXPECT_EQ(f.w.count<Powerup>(), 0);
    EXPECT_DOUBLE_EQ(f.g().sinceLastPowerup, 5);
}

TEST(PowerupsDrops, AGuardFallsOnlyWhileSomeGlassIsBroken) {
    for (bool broken : {false, true}) {
        DropRig f;
        f.enableOnly({2, 5});
        // One pane follows the case and the other keeps its default, so a single broken pane must
        // be enough.
        f.w.create<Glass>(0, 156, 0, [&](Glass& g) { g.visible = !broken; });
        f.w.create<Glass>(8, 156, 0);
        for (int i = 0; i < 200; ++i) f.w.create<Powerup>(40, 30, Powerup::kDepth);
        // A Guard drawn while the glass is whole is replaced by another draw, so no creation is
        // lost in either case.
        EXPECT_EQ(f.w.count<Powerup>(), 200);
        EXPECT_EQ(f.frames().count(2) > 0, broken);
        f.w.forEach<Powerup>([](Powerup& p) {
            EXPECT_DOUBLE_EQ(p.x, 40);
            EXPECT_DOUBLE_EQ(p.depth, 90);
        });
    }
    DropRig none; // no Glass at all: nothing to guard
    none.enableOnly({2, 5});
    for (int i = 0; i < 50; ++i) none.w.create<Powerup>(40, 30, Powerup::kDepth);
    EXPECT_EQ(none.frames().count(2), 0u);

    DropRig guardOnly; // every draw would be a Guard again: nothing falls
    guardOnly.enableOnly({2});
    guardOnly.w.create<Powerup>(40, 30, Powerup::kDepth);
    EXPECT_EQ(guardOnly.w.count<Powerup>(), 0);
}

TEST(PowerupsDrops, APowerupIsCaughtByThePaddleOrLostBelowTheRoom) {
    for (bool caught : {true, false}) {
        DropRig f;
        f.enableOnly({0});
        f.rig.pointer(48, 100);
        Paddle& p = f.w.create<Paddle>(caught ? 48 : 10, 148, 10);
        // The pointer is put over the Paddle so that it stays put: at 48 it lies under the drop,
        // at 10 well to its side.
        f.rig.pointer(p.x, 100);
        // The id is kept, not a reference, because the Powerup is gone by the time it is looked
        // up.
        const EntityId pu = f.w.create<Powerup>(48, 130, Powerup::kDepth).id();
        f.rig.run(100);
        EXPECT_EQ(f.w.find(pu), nullptr);
        // Entry 0 widens the Paddle from 2 to 2.5 with one sound; a miss changes neither.
        EXPECT_DOUBLE_EQ(p.xScale, caught ? 2.5 : 2);
        EXPECT_EQ(f.rig.allSounds.size(), caught ? 1u : 0u);
    }
}
