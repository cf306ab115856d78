// Playing a damaged replay: a recorded run whose start state and input carry odd numbers (a
// file damaged with a check value that still fits, or made by hand) either starts and plays or
// is refused with one ReplayError; nothing else escapes and nothing crashes. The input says
// which numbers of a real replay to change and to what.
#include "engine/world.h"
#include "fuzz_assets.h"
#include "game/game.h"
#include "runs/replay_run.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {
constexpr int kStepsPlayed = 240;

const Replay& realReplay() {
    static const Replay replay = [] {
        std::ifstream in(EYEBOUNCE_FUZZ_REPLAY, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return decodeReplay(bytes, kGameRules);
    }();
    return replay;
}

double oddNumber(FuzzedDataProvider& in) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                 inf,
                                 -inf,
                                 0,
                                 -0.0,
                                 -1,
                                 1,
                                 0.5,
                                 2,
                                 3,
                                 5,
                                 11,
                                 12,
                                 13,
                                 24,
                                 25,
                                 31,
                                 99,
                                 1e9,
                                 -1e9,
                                 1e300,
                                 -1e300,
                                 std::numeric_limits<double>::denorm_min()};
    if (in.ConsumeBool()) return in.PickValueInArray(odd);
    return in.ConsumeFloatingPoint<double>();
}

// One number somewhere in a JSON tree (an object's value, an array's element), or the tree
// itself when it is a number; strings and booleans become numbers too.
void changeOneNumber(nlohmann::json& j, FuzzedDataProvider& in, int depth = 0) {
    if ((j.is_object() || j.is_array()) && !j.empty() && depth < 6) {
        auto it = j.begin();
        std::advance(it, in.ConsumeIntegralInRange<std::size_t>(0, j.size() - 1));
        return changeOneNumber(*it, in, depth + 1);
    }
    const double v = oddNumber(in);
    // JSON has no NaN or infinity: as a file would carry it, such a number reads as null.
    j = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
}

void changeInput(Replay& r, FuzzedDataProvider& in) {
    if (r.inputs.empty()) return;
    InputState& s = r.inputs[in.ConsumeIntegralInRange<std::size_t>(0, r.inputs.size() - 1)].second;
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        s.pointerX = oddNumber(in);
        break;
    case 1:
        s.pointerY = oddNumber(in);
        break;
    default:
        s.buttonHeld = in.ConsumeBool();
        s.pressed = in.ConsumeBool();
        s.escapeHeld = in.ConsumeBool();
        s.backspaceHeld = in.ConsumeBool();
        s.quitRequested = in.ConsumeBool();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Replay changed = realReplay();
    for (int n = in.ConsumeIntegralInRange(1, 4); n > 0 && in.remaining_bytes() > 0; --n) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            changeOneNumber(changed.start.globals, in);
            break;
        case 1:
            changeOneNumber(changed.start.firstStep, in);
            break;
        case 2:
            changeOneNumber(changed.start.persistent, in);
            break;
        case 3:
            changed.start.surfaceWidth = in.ConsumeIntegral<int>();
            changed.start.surfaceHeight = in.ConsumeIntegral<int>();
            break;
        default:
            changeInput(changed, in);
        }
    }
    // Only what a file can hold: written out and read back as the game reads a file.
    Replay replay;
    try {
        replay = decodeReplay(encodeReplay(changed), kGameRules);
    } catch (const ReplayError&) {
        return 0;
    }
    ReplayInput input(replay);
    Backends backends;
    backends.input = &input;
    World world(gameAssets(), backends, replay.start.seed);
    startGame(world);
    try {
        ReplayCheck check(world, replay);
        for (int i = 0; i < kStepsPlayed && !check.finished() && !world.ended(); ++i) {
            check.beforeStep();
            world.step();
            check.afterStep();
        }
        check.finish();
    } catch (const ReplayError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
