// eyebounce-sim --replay: a recorded run played again headless, its checksums checked.
#include "tools/sim/sim.h"

#include "backends/headless/headless.h"
#include "engine/interfaces.h"
#include "engine/replay.h"
#include "game/game.h"
#include "runs/replay_run.h"
#include "tools/sim/runner.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

namespace {
int badReplay(const std::string& file, const std::string& why) {
    std::cerr << "eyebounce-sim: \"" << file << "\" " << why << '\n';
    return 2;
}
} // namespace

// Feeds the recorded input to a fresh game and lets ReplayCheck look at the world around each
// step. Returns 2 for a replay that cannot be used, 3 as soon as a difference shows, otherwise 0,
// or 1 when standard output failed.
int replayMode(const SimOptions& o, std::ostream* trace) {
    Replay replay;
    try {
        replay = readReplayFile(o.replay);
    } catch (const ReplayError& e) {
        return badReplay(o.replay, e.what());
    }

    HeadlessRig rig(replay.start.seed, o.dataDir);
    rig.world.setLogToStderr(o.verbose);
    startGame(rig.world);
    std::optional<ReplayCheck> check;
    try {
        // A replay that readReplayFile accepted can still be refused here, with the same status 2.
        check.emplace(rig.world, replay);
    } catch (const ReplayError& e) {
        return badReplay(o.replay, e.what());
    }
    auto differs = [&] {
        std::cerr << "eyebounce-sim: the replay differs from step " << check->difference()->step
                  << " on: " << check->difference()->how << '\n';
        return 3;
    };
    std::size_t cursor = 0;
    for (std::int64_t step = 0; !check->finished(); ++step) {
        rig.input.state = replay.inputAt(step, cursor);
        check->beforeStep();
        rig.run(1, trace != nullptr); // drawing changes nothing the checksums see
        check->afterStep();
        // Written before the difference is tested, so with --every 1 the trace still includes the
        // step at which the check stopped.
        if (trace && step % o.every == 0) writeTraceLine(*trace, traceStep(rig, step));
        if (check->difference()) return differs();
    }
    check->finish();
    // Tested again because finish() runs after the loop's last test, and the summary must not
    // follow a difference.
    if (check->difference()) return differs();
    std::cout << check->summary().dump() << '\n' << std::flush;
    return std::cout ? 0 : 1;
}
