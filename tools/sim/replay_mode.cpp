// eyebounce-sim --replay: a recorded run played again headless, its checksums checked.
#include "tools/sim/sim.h"

#include "game/game.h"
#include "game/replay_run.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {
int badReplay(const std::string& file, const std::string& why) {
    std::cerr << "eyebounce-sim: \"" << file << "\" " << why << '\n';
    return 2;
}
} // namespace

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = std::move(s).str();
    return !in.bad();
}

int replayMode(const SimOptions& o, std::ostream* trace) {
    std::string bytes;
    if (!readWholeFile(o.replay, bytes)) return badReplay(o.replay, "cannot be read");
    Replay replay;
    try {
        replay = decodeReplay(bytes, replayGameVersion());
    } catch (const ReplayError& e) {
        return badReplay(o.replay, e.what());
    }

    HeadlessRig rig(replay.start.seed, o.dataDir);
    startGame(rig.world);
    RunRecorder recorder(rig.world, replay.start.seed);
    std::optional<Replay> replayed;
    recorder.onRun = [&](const Replay& r) {
        if (!replayed) replayed = r;
    };
    try {
        startReplayRun(rig.world, replay, &recorder);
    } catch (const ReplayError& e) {
        return badReplay(o.replay, e.what());
    }
    auto differs = [&](std::int64_t step, const std::string& how) {
        std::cerr << "eyebounce-sim: the replay differs from step " << step << " on: " << how << '\n';
        return 3;
    };
    std::size_t cursor = 0, checked = 0;
    for (std::int64_t step = 0; step < replay.steps && !replayed; ++step) {
        rig.input.state = replay.inputAt(step, cursor);
        recorder.beforeStep();
        rig.run(1);
        recorder.afterStep();
        if (trace && step % o.every == 0) writeTraceLine(*trace, traceStep(rig, step));
        const Replay* now = replayed ? &*replayed : recorder.current();
        for (; now && checked < now->checksums.size(); ++checked) {
            if (checked >= replay.checksums.size() || now->checksums[checked] != replay.checksums[checked])
                return differs(now->checksums[checked].first, "the game's state is not as recorded");
        }
    }
    if (!replayed) recorder.stop();
    if (!replayed) return differs(replay.steps, "the run did not end");
    if (replayed->steps != replay.steps)
        return differs(replayed->steps - 1, "the run ended after " + std::to_string(replayed->steps) +
                                                " steps, not " + std::to_string(replay.steps));
    if (checked < replay.checksums.size())
        return differs(replay.checksums[checked].first, "a recorded checksum was not reached");
    if (replayed->level != replay.level)
        return differs(replay.steps - 1, "the run reaches level " + std::to_string(replayed->level) +
                                             ", not " + std::to_string(replay.level));
    if (replayed->ended != replay.ended)
        return differs(replay.steps - 1,
                       "the run ends as \"" + replayed->ended + "\", not \"" + replay.ended + "\"");
    nlohmann::ordered_json summary;
    summary["steps"] = replay.steps;
    summary["level"] = replayed->level;
    summary["ended"] = replay.ended;
    summary["checksums"] = replay.checksums.size();
    summary["seed"] = replay.start.seed;
    std::cout << summary.dump() << '\n' << std::flush;
    return std::cout ? 0 : 1;
}
