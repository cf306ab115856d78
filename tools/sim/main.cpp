// eyebounce-sim: the game on the headless backends, driven by an input script, tracing each
// step as a line of JSON. Same rooms, same code as eyebounce.
#include "autopilot/autoplay.h"
#include "backends/headless/headless.h"
#include "engine/replay.h"
#include "engine/world.h"
#include "game/game.h"
#include "runs/replay_run.h"
#include "runs/run_log.h"
#include "tools/sim/runner.h"
#include "tools/sim/sim.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {
int usageError(const std::string& message) {
    std::cerr << "eyebounce-sim: " << message << "\n(eyebounce-sim --help tells the arguments)\n";
    return 2;
}

// What each run of the session did, one JSON object.
bool writeSummary(const SimOptions& o, autopilot::Session& session) {
    session.log().finish();
    nlohmann::json j;
    j["seed"] = o.seed;
    j["skill"] = o.autopilot ? nlohmann::json(o.skill) : nlohmann::json(nullptr);
    j["startLevel"] = o.startLevel;
    j["powerups"] = o.powerups.empty() ? nlohmann::json(nullptr) : nlohmann::json(o.powerups);
    j["runs"] = nlohmann::json::array();
    for (const autopilot::RunRecord& r : session.log().runs()) j["runs"].push_back(autopilot::toJson(r));
    if (o.summary == "-") {
        std::cout << j.dump() << '\n' << std::flush;
        return bool(std::cout);
    }
    std::ofstream out(o.summary, std::ios::trunc);
    out << j.dump() << '\n';
    out.flush();
    return bool(out);
}

} // namespace

void writeTraceLine(std::ostream& out, const nlohmann::ordered_json& line) {
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

bool writeReplayFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

namespace {
int run(const SimOptions& o) {
    // Everything that can be wrong with the arguments is found before the first step.
    std::vector<ScriptEvent> events;
    if (!o.input.empty()) {
        std::ifstream in(o.input);
        if (!in) return usageError("cannot read the input script \"" + o.input + "\"");
        events = parseScript(in, o.input);
    }
    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (o.trace == "-") {
        trace = &std::cout;
    } else if (!o.trace.empty()) {
        traceFile.open(o.trace, std::ios::trunc);
        if (!traceFile) return usageError("cannot write the trace \"" + o.trace + "\"");
        trace = &traceFile;
    }
    if (!o.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.dataDir, ec);
        if (!fs::is_directory(o.dataDir, ec))
            return usageError("cannot use \"" + o.dataDir + "\" as the data folder");
    }
    if (!o.replay.empty()) return replayMode(o, trace);

    std::optional<autopilot::Session> session;
    if (o.autopilot || o.startLevel >= 0 || !o.powerups.empty() || !o.summary.empty() || o.runs > 0) {
        autopilot::SessionSetup setup{o.autopilot, o.skill, o.seed,
                                      int(std::min<std::int64_t>(o.startLevel, 1 << 20)), std::nullopt};
        if (!o.powerups.empty() && !(setup.powerups = autopilot::parsePowerupSet(o.powerups)))
            return usageError("--powerups wants all, none or indexes from 0 to 11 such as 0,3,11, not \"" +
                              o.powerups + "\"");
        session.emplace(setup);
    }

    HeadlessRig rig(o.seed, o.dataDir);
    startGame(rig.world);
    // What the first room's creation handlers played or logged belongs to step 0's line.
    const std::vector<PlayedSound> startSounds = rig.audio.started();
    const std::vector<std::string> startLog = rig.world.stepLog();
    std::optional<RunRecorder> recorder;
    std::optional<Replay> recorded;
    if (!o.record.empty()) {
        recorder.emplace(rig.world, o.seed);
        recorder->onRun = [&](const Replay& r) {
            if (!recorded) recorded = r;
        };
    }
    std::size_t next = 0;
    for (std::int64_t step = 0; step < o.steps && !rig.world.ended(); ++step) {
        if (session) session->beforeStep(rig.world, rig.input.state);
        for (; next < events.size() && events[next].step == step; ++next) applyEvent(rig.input, events[next]);
        if (recorder) recorder->beforeStep();
        rig.run(1);
        if (session) session->afterStep(rig.world);
        if (recorder) recorder->afterStep();
        if (trace && step % o.every == 0) {
            nlohmann::ordered_json line = traceStep(rig, step);
            if (step == 0) {
                nlohmann::ordered_json sounds = traceSounds(startSounds), log = startLog;
                sounds.insert(sounds.end(), line["sounds"].begin(), line["sounds"].end());
                log.insert(log.end(), line["log"].begin(), line["log"].end());
                line["sounds"] = std::move(sounds);
                line["log"] = std::move(log);
            }
            writeTraceLine(*trace, line);
        }
        if (recorded && o.runs == 0 && !trace && !session) break; // nothing more to see
        if (session && o.runs > 0 && session->log().runsEnded() >= o.runs) break;
    }
    if (recorder) {
        recorder->stop();
        if (!recorded) {
            std::cerr << "eyebounce-sim: no run was played (the game room never started), so nothing was "
                         "recorded\n";
            return 1;
        }
        if (!writeReplayFile(o.record, encodeReplay(*recorded))) {
            std::cerr << "eyebounce-sim: writing the replay \"" << o.record << "\" failed\n";
            return 1;
        }
    }
    if (session && !o.summary.empty() && !writeSummary(o, *session)) {
        std::cerr << "eyebounce-sim: writing the summary failed\n";
        return 1;
    }
    if (trace) {
        trace->flush();
        if (!*trace) {
            std::cerr << "eyebounce-sim: writing the trace failed\n";
            return 1;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    try {
        SimOptions o = parseSimArgs(std::vector<std::string>(argv + 1, argv + argc));
        if (o.help) {
            std::cout << kSimUsage;
            return 0;
        }
        return run(o);
    } catch (const UsageError& e) {
        return usageError(e.what());
    } catch (const std::exception& e) {
        std::cerr << "eyebounce-sim: " << e.what() << '\n';
        return 1;
    }
}
