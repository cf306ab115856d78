// The wave table: which Ships each level brings, and the zone backgrounds.
#include "level/waves.h"

#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"

#include <algorithm>

namespace {
// Picks the ships for a level from fixed tables and places them, then sets the background of the
// level's zone. spawnWave reads the level from Globals, chooseWave turns it into a Wave with some
// randomness, and each used ShipSpec in it becomes one Ship. dx is measured from the middle of the
// room, while y is a room position; the negative values lie above the top edge.
struct ShipSpec {
    double dx = 0, y = 0;
    int shipType = -1; // -1: no Ship in this place of the wave
    double percentShooters = 0;
};

// Places a table row leaves out keep shipType -1 and are skipped by spawnWave, so a row may list
// one, two or three ships. The tier becomes the frame of each Ship in the wave.
struct Wave {
    int tier;
    ShipSpec ships[3];
};

// The early game, one fixed wave per wave number.
const Wave kFixedWaves[20] = {
    {0, {{0, -40, 0, 50}}},
    {0, {{0, -40, 1, 50}}},
    {0, {{-16, -40, 0, 50}, {16, -40, 0, 50}}},
    {0, {{0, -40, 2, 50}}},
    {0, {{-20, -40, 0, 50}, {0, -40, 1, 50}, {20, -40, 0, 50}}},
    {0, {{0, -40, 2, 50}}},
    {1, {{-20, -40, 2, 50}, {20, -40, 2, 50}}},
    {1, {{0, -40, 3, 33}}},
    {1, {{0, -26, 2, 50}, {-20, -40, 0, 100}, {20, -40, 0, 100}}},
    {1, {{0, -26, 3, 33}, {-20, -40, 0, 50}, {20, -40, 0, 50}}},
    {2, {{0, -26, 3, 33}, {-20, -40, 0, 100}, {20, -40, 0, 100}}},
    {2, {{0, -26, 2, 50}, {-20, -40, 1, 50}, {20, -40, 1, 50}}},
    {2, {{0, -26, 2, 50}, {-20, -40, 0, 100}, {20, -40, 0, 100}}},
    {2, {{0, -26, 2, 50}, {-20, -40, 1, 100}, {20, -40, 1, 100}}},
    {2, {{-20, -40, 3, 50}, {20, -40, 3, 50}}},
    {3, {{-20, -40, 0, 33}, {20, -40, 0, 33}}},
    {3, {{-20, -40, 2, 50}, {20, -40, 2, 50}}},
    {3, {{0, -26, 1, 33}, {-20, -40, 1, 33}, {20, -40, 1, 33}}},
    {3, {{0, -26, 2, 33}}},
    {3, {{0, -26, 3, 33}}},
};

const Wave kBoss = {5, {{0, -26, 0, 100}}};
const Wave kFormationA = {4, {{-20, -26, 2, 33}, {20, -26, 2, 33}, {0, -26, 0, 33}}};
const Wave kFormationB = {4, {{-20, -26, 1, 33}, {20, -26, 1, 33}, {0, -26, 3, 33}}};
const Wave kFormationC = {4, {{-20, -26, 1, 33}, {20, -26, 1, 33}, {0, -26, 2, 33}}};

const Wave& chooseWave(World& w, int score) {
    Random& rng = w.random();
    // A random shift mixes neighbouring waves: at level 20 a shift of -1 gives 19, the last fixed
    // wave, while 0 gives 20 and leads to a formation. The clamp keeps a low level from indexing
    // before the table.
    const int number = std::clamp(score + rng.integer(-2, 1), 0, 50);
    if (number < 20) return kFixedWaves[number];
    // Tests the level itself, not the shifted number, so the boss comes at 25, 30, 35 and so on.
    if (score % 5 == 0 && score >= 25) return kBoss;
    if (rng.integer(0, 10) < 3) return kFormationA;
    // Drawn only when the first draw misses, so B comes up less often than A, and C takes the
    // remaining half or so.
    if (rng.integer(0, 10) < 3) return kFormationB;
    return kFormationC;
}

// The background a level's zone shows, or null where the level keeps the current one.
const char* zoneBackground(int score) {
    // Below 20 only the first level of a zone names a background. From 20 on each level does, and
    // the same sprite is simply set again.
    switch (score) {
    case 0:
        return "spr_background0";
    case 5:
        return "spr_background1";
    case 10:
        return "spr_background2";
    case 15:
        return "spr_background3";
    default:
        break;
    }
    if (score >= 20 && score <= 24) return "spr_background5";
    if (score >= 25) return "spr_background6";
    return nullptr;
}
} // namespace

void spawnWave(Manager& manager) {
    World& w = manager.world();
    const int score = int(globals(w).score);
    const Wave& wave = chooseWave(w, score);
    for (const ShipSpec& s : wave.ships) {
        if (s.shipType < 0) continue;
        w.create<Ship>(w.roomWidth() / 2.0 + s.dx, s.y, 0, [&](Ship& ship) {
            ship.shipType = s.shipType;
            ship.percentShooters = s.percentShooters;
            ship.frame = wave.tier;
        });
    }
    // A room without a "Background" layer still gets its ships.
    if (const char* background = zoneBackground(score))
        if (Layer* layer = w.layer("Background")) layer->sprite = w.assets().sprite(background);
}
