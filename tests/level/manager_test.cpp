/*
 * Steps a Manager in a headless world and checks the state it keeps in Globals and in its own
 * timers: level, wave timing, background fade, view shake, slow motion, sound flags and pause
 * requests. Many tests force a timer or flag, run one step, and read back the state together with
 * the recorded draws or sounds. With no ships about, a NextWave timer of -1 lets the next step
 * advance the level while a positive one holds it back, so setting that timer chooses the path.
 */
#include "backends/headless/headless.h"
#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "screens/pause.h"
#include "startup/game_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace startup_test;

// Adds the counter font that drawing the level number needs. The Manager is left for each test to
// create, so that Globals can be filled beforehand.
struct ManagerRig : GameRig {
    explicit ManagerRig(std::uint64_t seed = 1) : GameRig(seed) { ensureCounterFont(*assets); }
    Manager& manager() { return world.create<Manager>(48, 80, 0); }
    bool speedUpPlayed() const {
        for (const PlayedSound& s : sounds)
            if (s.asset == "snd_speed_up") return true;
        return false;
    }
};

// The fade moves by this much per step, so going from clear to black takes 60 steps, as long as
// the 60 that NextWave is armed with.
constexpr double kStep = 1.0 / 60;

TEST(LevelManager, CreationStartsANewRun) {
    ManagerRig rig;
    Globals& g = rig.g();
    // Each field gets a value that a new run must not keep, so a missed reset shows.
    g.score = 7, g.sinceLastPowerup = 4, g.slowmo = true, g.screenshake = 2, g.bossesKilled = 3;
    g.currency = 11;
    Manager& m = rig.manager();
    EXPECT_EQ(m.depth, 99);
    // One below the first level, because the first advance adds one and so lands on level 0.
    EXPECT_EQ(g.score, -1);
    EXPECT_EQ(g.sinceLastPowerup, 0);
    EXPECT_FALSE(g.slowmo);
    EXPECT_EQ(g.screenshake, 0);
    EXPECT_EQ(g.bossesKilled, 0);
    EXPECT_EQ(g.currency, 11); // saved state is not per run
}

TEST(LevelManager, LevelZeroShowsUntilTheFirstWaveIsDue) {
    ManagerRig rig;
    Manager& m = rig.manager();
    TextStyle counter;
    counter.font = "fnt_cyber2";
    counter.halign = HAlign::Center;
    counter.valign = VAlign::Middle;
    // The expected place comes from the same layout function, so the glyph positions can be
    // compared without knowing the font's metrics.
    const TextLayout expected = layoutText(*rig.assets, "0", counter, 48, 16);
    // The first step advances to level 0 and arms NextWave with 60; the next 59 bring it down to
    // 1, so it stays positive through the whole loop.
    for (int step = 1; step <= 60; ++step) {
        rig.run(1);
        ASSERT_EQ(glyphsDrawn(rig.renderer, "fnt_cyber2"), "0") << "step " << step;
        ASSERT_EQ(rig.g().score, 0);
        ASSERT_GT(m.timers[Manager::NextWave], 0) << "step " << step;
        ASSERT_EQ(rig.world.count<Ship>(), 0);
    }
    EXPECT_NEAR(m.backgroundFadeAlpha, 1, 1e-9); // darkened all the way to the wave
    // The counter is grey, centred on (room width / 2, 16), drawn over the black cover.
    bool coverSeen = false;
    for (const RecordedDraw& d : rig.renderer.lastFrame()) {
        if (d.op == RecordedDraw::Op::FillRect && d.color == kBlack) {
            coverSeen = true;
            EXPECT_NEAR(d.alpha, m.backgroundFadeAlpha, 1e-12);
            EXPECT_EQ(d.x2, 96);
            EXPECT_EQ(d.y2, 160);
        }
        if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_cyber2") {
            // Draws are recorded in the order they are made, so a cover seen before the glyph
            // proves that the counter lies on top.
            EXPECT_TRUE(coverSeen);
            EXPECT_EQ(d.color, Color::hex(0x808080));
            ASSERT_FALSE(expected.pieces.empty());
            EXPECT_DOUBLE_EQ(d.x1, expected.pieces[0].x);
            EXPECT_DOUBLE_EQ(d.y1, expected.pieces[0].y);
        }
    }
    EXPECT_TRUE(coverSeen);
    rig.run(1); // 60 steps after the first: the wave is spawned
    // A value of 60 here would mean that the level had advanced again instead of the wave coming
    // in.
    EXPECT_LT(m.timers[Manager::NextWave], 60);
}

TEST(LevelManager, FadesStartOnlyAtMultiplesOfFive) {
    ManagerRig rig;
    Manager& m = rig.manager();
    for (int level = 0; level <= 16; ++level) {
        // The advance adds one: for level 5 the score is set to 4, and the step has to bring it to
        // 5 and turn the fade on.
        rig.g().score = level - 1;
        m.timers[Manager::NextWave] = -1; // the field is clear and no wave is due
        m.backgroundFadeMode = 0;
        // Half-way leaves room in both directions, so neither clamp can hide whether the step
        // added or subtracted 1/60.
        m.backgroundFadeAlpha = 0.5;
        rig.run(1);
        EXPECT_EQ(rig.g().score, level);
        EXPECT_EQ(m.timers[Manager::NextWave], 60);
        const bool fades = level % 5 == 0;
        EXPECT_EQ(m.backgroundFadeMode, fades ? 1 : 0) << "level " << level;
        EXPECT_NEAR(m.backgroundFadeAlpha, fades ? 0.5 + kStep : 0.5 - kStep, 1e-12) << "level " << level;
    }
    // No advance while a wave is on its way.
    rig.run(1);
    EXPECT_EQ(rig.g().score, 16);
    // The cover clamps at full black, then clears from the next step; it never goes below 0.
    m.backgroundFadeMode = 1;
    // Half a step short of black: a full step would reach 1 + kStep / 2, so only the clamp gives
    // exactly 1.
    m.backgroundFadeAlpha = 1 - kStep / 2;
    rig.run(1);
    EXPECT_EQ(m.backgroundFadeAlpha, 1);
    EXPECT_EQ(m.backgroundFadeMode, 0);
    rig.run(1);
    EXPECT_NEAR(m.backgroundFadeAlpha, 1 - kStep, 1e-12);
    // The mode is 0 by now, so a whole step is taken from half a step, and only the clamp keeps
    // the result from being negative.
    m.backgroundFadeAlpha = kStep / 2;
    rig.run(1);
    EXPECT_EQ(m.backgroundFadeAlpha, 0);
}

TEST(LevelManager, AShakeLastsOneStep) {
    ManagerRig rig;
    rig.manager();
    rig.run(1);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        // Set again each round because a single step uses it up; the second run in the round then
        // has to find the view back at 0.
        rig.g().screenshake = 2;
        rig.run(1);
        EXPECT_GE(rig.world.viewX, -2);
        EXPECT_LT(rig.world.viewX, 2);
        EXPECT_GE(rig.world.viewY, -2);
        EXPECT_LT(rig.world.viewY, 2);
        // A random offset may happen to be 0, so movement has to show in only one of the 20
        // rounds.
        moved = moved || rig.world.viewX != 0 || rig.world.viewY != 0;
        // A spent shake is minus infinity and not 0, so any finite value compares greater than it.
        EXPECT_TRUE(std::isinf(rig.g().screenshake) && rig.g().screenshake < 0);
        rig.run(1);
        EXPECT_EQ(rig.world.viewX, 0);
        EXPECT_EQ(rig.world.viewY, 0);
    }
    EXPECT_TRUE(moved);
}

TEST(LevelManager, ALevelAdvanceStopsTheChargeSound) {
    ManagerRig rig;
    Manager& m = rig.manager();
    rig.run(1);
    rig.audio.play("snd_charge_laser", 1, 1, true);
    // A second play at another pitch, so the advance has to stop every instance of the asset and
    // not just one.
    rig.audio.play("snd_charge_laser", 1, 1.2, true);
    rig.run(1); // a wave is on its way: no advance, the charge goes on
    EXPECT_TRUE(rig.audio.isAssetPlaying("snd_charge_laser"));
    m.timers[Manager::NextWave] = -1;
    rig.run(1);
    EXPECT_FALSE(rig.audio.isAssetPlaying("snd_charge_laser"));
}

TEST(LevelManager, SlowMotionEndsAfterTheLaterPickup) {
    ManagerRig rig;
    Manager& m = rig.manager();
    m.timers[Manager::NextWave] = 1e9; // keep the waves away
    rig.g().slowmo = true;
    m.timers[Manager::SlowmoEnd] = 1500;
    rig.run(500);
    m.timers[Manager::SlowmoEnd] = 1500; // a second pickup re-arms it
    int speedUps = 0;
    // 500 steps are already gone, so the first pickup alone would end 1000 steps into this loop.
    // Staying slow until step 1500 shows that the new deadline replaced the old one.
    for (int i = 1; i <= 1500; ++i) {
        rig.run(1);
        // Summed over all steps, so a speed-up sound that came too early would be counted as well.
        speedUps += rig.speedUpPlayed();
        if (i < 1500) {
            ASSERT_TRUE(rig.g().slowmo) << i;
            ASSERT_TRUE(spriteDrawn(rig.renderer, "spr_pu_slowmo")) << i;
        }
    }
    EXPECT_FALSE(rig.g().slowmo);
    EXPECT_FALSE(spriteDrawn(rig.renderer, "spr_pu_slowmo"));
    EXPECT_EQ(speedUps, 1);
}

TEST(LevelManager, SlowMotionIconSitsTopLeft) {
    ManagerRig rig;
    rig.manager();
    // Only the flag is set and the SlowmoEnd timer is left alone, so the icon has to follow the
    // flag.
    rig.g().slowmo = true;
    rig.run(1);
    const RecordedDraw* icon = spriteDraw(rig.renderer, "spr_pu_slowmo");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite.frame, 0);
    EXPECT_EQ(icon->sprite.x, 5);
    EXPECT_EQ(icon->sprite.y, 5);
}

TEST(LevelManager, LaserSoundFlagsReset) {
    ManagerRig rig;
    Manager& m = rig.manager();
    rig.run(1);
    // An eye later in the step order plays its shot and starts a charge.
    rig.world.create<StepJob>(0, 0, 0, [&](StepJob& j) {
        j.job = [&] {
            m.playedLaserSndThisFrame = true;
            m.laserSndActive = true;
            // With the gate armed at 1, laserSndActive is still up after this step and down after
            // the next, while the played flag lasts only for the step that set it.
            m.timers[Manager::ChargeSoundGate] = 1;
        };
    });
    rig.run(1);
    EXPECT_FALSE(m.playedLaserSndThisFrame); // cleared at the end of the step
    EXPECT_TRUE(m.laserSndActive);
    rig.run(1);
    EXPECT_FALSE(m.laserSndActive);
}

TEST(LevelManager, PauseRequestsAreConsumed) {
    ManagerRig rig;
    Manager& m = rig.manager();
    // The flag has to fall in the step that creates the Pause, or a later step could answer the
    // same request again.
    m.forcepause = true;
    rig.run(1);
    EXPECT_FALSE(m.forcepause);
    EXPECT_EQ(rig.world.count<Pause>(), 1);
}

} // namespace
