// The wave table: which wave each level brings, the formation odds and the zone backgrounds.
#include "backends/headless/headless.h"
#include "enemies/enemies_rig.h"
#include "enemies/ship.h"
#include "engine/room.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "level/waves.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Holds a room with a Background layer and a Manager, so that spawnWave can be called directly for
// any level and seed without playing up to it.
struct WaveField {
    WaveField() : w(rig.world) {
        RoomData room;
        room.name = "waves_test";
        room.layers.push_back({"Background", "", 1000});
        rig.assets->addRoom(room);
        w.setState(std::make_unique<Globals>());
        w.gotoRoom("waves_test");
        // The room change is carried out by a step, so the Manager is created only afterwards, in
        // the new room.
        rig.run(1);
        manager = &w.create<Manager>(0, 0, 0);
    }

    using ShipLine = std::tuple<double, double, int, double>; // x offset, y, type, percent
    // What one spawnWave call brought, with the ships in the order they were visited. The tier is
    // that of the last ship, and stays -1 if none came.
    struct Spawned {
        int tier = -1;
        std::vector<ShipLine> ships;
    };
    // Reseeding right before the wave makes the result depend on level and seed alone. Each ship
    // is noted with its x relative to 48, so one at x 28 becomes -20, and is then removed so that
    // the next call counts only its own ships.
    Spawned spawn(int level, std::uint64_t seed) {
        globals(w).score = level;
        w.random().reseed(seed);
        spawnWave(*manager);
        Spawned out;
        w.forEach<Ship>([&](Ship& s) {
            out.tier = s.tier();
            EXPECT_EQ(s.depth, 10);
            out.ships.emplace_back(s.x - 48, s.y, s.shipType, s.percentShooters);
            s.remove();
        });
        return out;
    }
    // Names the waves these tests tell apart.
    static std::string name(const Spawned& s) {
        // Tier and ship count settle most waves and a ship's type settles the rest: the first
        // ship's in tiers 0 and 3, the third's in tier 4. For example, three tier 4 ships of types
        // 2, 2 and 0 are "A".
        const std::size_t n = s.ships.size();
        auto type = [&](std::size_t i) { return std::get<2>(s.ships[i]); };
        if (s.tier == 0 && n == 1) return type(0) == 0 ? "0" : type(0) == 1 ? "1" : "?";
        if (s.tier == 0 && n == 2) return "2";
        if (s.tier == 3 && n == 1) return type(0) == 2 ? "18" : "19";
        if (s.tier == 4 && n == 3) return type(2) == 0 ? "A" : type(2) == 3 ? "B" : "C";
        if (s.tier == 5) return "boss";
        return "other";
    }
    // Returns each wave's share of the trials. The seeds are fixed, from 1000 upwards, so the
    // shares come out the same on each run and a failure is not down to luck.
    std::map<std::string, double> odds(int level, int trials) {
        std::map<std::string, double> seen;
        for (int i = 0; i < trials; ++i) seen[name(spawn(level, std::uint64_t(1000 + i)))] += 1.0 / trials;
        return seen;
    }

    // Has to be declared before w, since members are initialised in declaration order and w refers
    // to rig.world.
    HeadlessRig rig;
    World& w;
    Manager* manager = nullptr;
};

// Takes seen by value because matched waves are erased from it; whatever is left was not expected
// at this level and fails. An expected wave that never came is read as 0 through operator[], so it
// fails by its whole share p.
void expectOdds(std::map<std::string, double> seen, const std::map<std::string, double>& expected,
                double tolerance, int level) {
    for (const auto& [wave, p] : expected) {
        EXPECT_NEAR(seen[wave], p, tolerance) << "level " << level << " wave " << wave;
        seen.erase(wave);
    }
    for (const auto& [wave, p] : seen)
        ADD_FAILURE() << "level " << level << " brought wave " << wave << " " << p;
}

TEST(LevelWaves, EarlyLevelsAndTheTurnToFormations) {
    WaveField f;
    // These are the shares of two draws in turn at 3/11 each: A takes 3/11, B takes 3/11 of the
    // remaining 8/11, which is 24/121, and C gets the other 64/121. Together they make 1.
    const double a = 3.0 / 11, b = 24.0 / 121, c = 64.0 / 121;
    struct Case {
        int level;
        std::map<std::string, double> expected;
    };
    // At level 20 two fixed waves take a quarter each and the formations share the other half, so
    // A comes to 3/22, about 0.136. At level 21 one fixed wave is left and the formations share
    // 0.75.
    const Case cases[] = {
        {0, {{"0", 0.75}, {"1", 0.25}}},
        {1, {{"0", 0.5}, {"1", 0.25}, {"2", 0.25}}},
        {20, {{"18", 0.25}, {"19", 0.25}, {"A", a / 2}, {"B", b / 2}, {"C", c / 2}}},
        {21, {{"19", 0.25}, {"A", a * 0.75}, {"B", b * 0.75}, {"C", c * 0.75}}},
    };
    // Over 4000 trials a share has a standard deviation of at most 0.008, so 0.03 allows for
    // nearly four of them.
    for (const Case& k : cases) expectOdds(f.odds(k.level, 4000), k.expected, 0.03, k.level);
}

TEST(LevelWaves, FormationOddsPastTheFixedWaves) {
    WaveField f;
    const std::map<std::string, double> expected = {{"A", 3.0 / 11}, {"B", 24.0 / 121}, {"C", 64.0 / 121}};
    for (int level : {23, 61}) expectOdds(f.odds(level, 6000), expected, 0.025, level);
}

TEST(LevelWaves, EveryFifthLevelFromTwentyFiveIsTheBoss) {
    WaveField f;
    for (int level : {25, 30, 35, 100}) {
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            const auto s = f.spawn(level, seed);
            ASSERT_EQ(WaveField::name(s), "boss") << level;
            ASSERT_EQ(s.ships, (std::vector<WaveField::ShipLine>{{0, -26, 0, 100}}));
        }
    }
    // Level 20 is a multiple of five but still below 25, and 24 and 26 lie on either side of the
    // first boss level.
    for (int level : {20, 24, 26}) {
        for (std::uint64_t seed = 1; seed <= 200; ++seed)
            ASSERT_NE(WaveField::name(f.spawn(level, seed)), "boss");
    }
}

TEST(LevelWaves, ShipsComeInTableOrderWithTheirOverrides) {
    WaveField f;
    using L = WaveField::ShipLine;
    struct Case {
        int level;
        int tier;
        std::vector<L> ships;
    };
    // Wave 8 can come at level 9; Formation A at any later non-boss level.
    const Case cases[] = {{9, 1, {L{0, -26, 2, 50}, L{-20, -40, 0, 100}, L{20, -40, 0, 100}}},
                          {9, 2, {L{0, -26, 3, 33}, L{-20, -40, 0, 100}, L{20, -40, 0, 100}}},
                          {1, 0, {L{-16, -40, 0, 50}, L{16, -40, 0, 50}}},
                          {40 + 1, 4, {L{-20, -26, 2, 33}, L{20, -26, 2, 33}, L{0, -26, 0, 33}}}};
    for (const Case& c : cases) {
        bool found = false;
        // Which wave comes is random, so the seeds are searched for one that brings the exact
        // line-up. Comparing the vectors also fixes the order of the ships.
        for (std::uint64_t seed = 1; seed < 400 && !found; ++seed) {
            const auto s = f.spawn(c.level, seed);
            found = s.tier == c.tier && s.ships == c.ships;
        }
        EXPECT_TRUE(found) << "level " << c.level << " tier " << c.tier;
    }
}

TEST(LevelWaves, ZoneBackgroundsByLevel) {
    WaveField f;
    struct Case {
        int level;
        const char* background; // null: left as it was
    };
    // Below level 20 only the multiples of five set a background; from 20 on each level listed
    // here sets one.
    const Case cases[] = {{0, "spr_background0"},
                          {1, nullptr},
                          {4, nullptr},
                          {5, "spr_background1"},
                          {6, nullptr},
                          {7, nullptr},
                          {8, nullptr},
                          {9, nullptr},
                          {10, "spr_background2"},
                          {14, nullptr},
                          {15, "spr_background3"},
                          {19, nullptr},
                          {20, "spr_background5"},
                          {21, "spr_background5"},
                          {22, "spr_background5"},
                          {23, "spr_background5"},
                          {24, "spr_background5"},
                          {25, "spr_background6"},
                          {26, "spr_background6"},
                          {49, "spr_background6"}};
    Layer* layer = f.w.layer("Background");
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        // Emptied first, so a level that leaves the layer alone can be told from one that sets a
        // sprite.
        layer->sprite = nullptr;
        f.spawn(c.level, 5);
        if (!c.background) {
            EXPECT_EQ(layer->sprite, nullptr) << c.level;
            continue;
        }
        ASSERT_NE(layer->sprite, nullptr) << c.level;
        EXPECT_EQ(layer->sprite->name, c.background) << c.level;
    }
}

} // namespace
