// Drawing never changes the game: the same seed and input give the same steps whether every
// step is drawn, every other one, or none.
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/game.h"
#include "tools/sim/runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

// Clicks where the menus keep their buttons, and the paddle swept under the field, so runs
// start, balls strike eyes, ships blow up and runs end.
void randomInput(std::mt19937_64& rng, ScriptedInput& in) {
    static constexpr double kSpots[][2] = {{48, 80}, {48, 131}, {48, 96}, {48, 112}, {26, 142}, {70, 142}};
    const auto roll = rng() % 1000;
    if (in.state.buttonHeld && roll % 5 == 0) in.release();
    if (roll < 25) {
        const auto& spot = kSpots[rng() % std::size(kSpots)];
        in.pointer(spot[0], spot[1]);
        in.press();
    } else if (roll < 90) {
        in.pointer(double(rng() % 96), 150);
    }
}

// Every step's trace, with `drawEvery` 0 for never.
std::vector<std::string> play(std::uint64_t seed, int steps, int drawEvery) {
    HeadlessRig rig(seed);
    startGame(rig.world);
    std::mt19937_64 rng(seed);
    std::vector<std::string> lines;
    for (int s = 0; s < steps && !rig.world.ended(); ++s) {
        randomInput(rng, rig.input);
        rig.run(1, drawEvery > 0 && s % drawEvery == 0);
        lines.push_back(traceStep(rig, s).dump());
    }
    return lines;
}

TEST(ReplayDrawing, HowOftenTheGameIsDrawnChangesNoStep) {
    // Seed 3 blows up ships (their shaking draws random numbers) and ends runs by step 2000.
    for (std::uint64_t seed : {3u}) {
        const std::vector<std::string> every = play(seed, 2000, 1);
        for (int drawEvery : {2, 0}) {
            const std::vector<std::string> other = play(seed, 2000, drawEvery);
            ASSERT_EQ(every.size(), other.size());
            for (std::size_t i = 0; i < every.size(); ++i)
                ASSERT_EQ(every[i], other[i])
                    << "seed " << seed << ", drawn every " << drawEvery << ", step " << i;
        }
    }
}

} // namespace
