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
// Returns the exit status as well as printing, so callers can write "return usageError(...)";
// run() and main() both use 2 this way for bad arguments, against 1 for failures while working.
int usageError(const std::string& message) {
    std::cerr << "eyebounce-sim: " << message << "\n(eyebounce-sim --help tells the arguments)\n";
    return 2;
}

// What each run of the session did, one JSON object.
bool writeSummary(const SimOptions& o, autopilot::Session& session) {
    // The log has to be finished before runs() is read below, so that the records are gathered
    // from a closed log.
    session.log().finish();
    nlohmann::json j;
    j["seed"] = o.seed;
    j["skill"] = o.autopilot ? nlohmann::json(o.skill) : nlohmann::json(nullptr);
    j["startLevel"] = o.startLevel;
    j["powerups"] = o.powerups.empty() ? nlohmann::json(nullptr) : nlohmann::json(o.powerups);
    j["runs"] = nlohmann::json::array();
    for (const autopilot::RunRecord& r : session.log().runs()) j["runs"].push_back(autopilot::toJson(r));
    // A "-" sends the summary to standard output. If the trace goes there too, this object comes
    // after the last trace line, because run() calls here only once its loop is over.
    if (o.summary == "-") {
        std::cout << j.dump() << '\n' << std::flush;
        return bool(std::cout);
    }
    std::ofstream out(o.summary, std::ios::trunc);
    out << j.dump() << '\n';
    // Writes are buffered, so a full disk may show only at the flush; testing the stream before it
    // could report success too early.
    out.flush();
    return bool(out);
}

} // namespace

void writeTraceLine(std::ostream& out, const nlohmann::ordered_json& line) {
    // Indent -1 keeps the object on one line. The replace handler turns invalid UTF-8 into U+FFFD,
    // where the default handler would throw and end the run in the middle of a trace.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

bool writeReplayFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".part";
    {
        // The inner scope closes the stream before the rename, so the file that takes the final
        // name is complete. A failed write returns early and leaves whatever stood under that name
        // untouched.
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
// Where the trace goes: nowhere (null), standard output, or `file` opened here.
std::optional<std::ostream*> openTrace(const SimOptions& o, std::ofstream& file) {
    if (o.trace.empty()) return nullptr;
    if (o.trace == "-") return &std::cout;
    file.open(o.trace, std::ios::trunc);
    if (!file) return std::nullopt;
    return &file;
}

// The data folder, made if it is missing; false when it cannot be used.
bool prepareDataDir(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

// The autopilot's session, when anything asks for one; a usage message for a bad --powerups.
std::optional<std::string> makeSession(const SimOptions& o, std::optional<autopilot::Session>& session) {
    if (!(o.autopilot || o.startLevel >= 0 || !o.powerups.empty() || !o.summary.empty() || o.runs > 0))
        return std::nullopt;
    autopilot::SessionSetup setup{o.autopilot, o.skill, o.seed,
                                  int(std::min<std::int64_t>(o.startLevel, 1 << 20)), std::nullopt};
    if (!o.powerups.empty() && !(setup.powerups = autopilot::parsePowerupSet(o.powerups)))
        return "--powerups wants all, none or indexes from 0 to 11 such as 0,3,11, not \"" + o.powerups +
               "\"";
    session.emplace(setup);
    return std::nullopt;
}

// What the first room's creation handlers played or logged, before step 0 ran.
struct StartOfGame {
    std::vector<PlayedSound> sounds;
    std::vector<std::string> log;
};

// Step `step`'s trace line; step 0's also carries what the start of the game played and logged.
nlohmann::ordered_json traceLine(HeadlessRig& rig, std::int64_t step, const StartOfGame& start) {
    nlohmann::ordered_json line = traceStep(rig, step);
    if (step != 0) return line;
    nlohmann::ordered_json sounds = traceSounds(start.sounds), log = start.log;
    sounds.insert(sounds.end(), line["sounds"].begin(), line["sounds"].end());
    log.insert(log.end(), line["log"].begin(), line["log"].end());
    line["sounds"] = std::move(sounds);
    line["log"] = std::move(log);
    return line;
}

// One session of the game, from the start-up room, as the options and the script ask.
class GameRun {
  public:
    GameRun(const SimOptions& o, std::vector<ScriptEvent> events, std::ostream* trace,
            std::optional<autopilot::Session>& autopilot)
        : o_(o), events_(std::move(events)), trace_(trace), autopilot_(autopilot), rig_(o.seed, o.dataDir) {
        rig_.world.setLogToStderr(o.verbose);
        startGame(rig_.world);
        start_ = {rig_.audio.started(), rig_.world.stepLog()};
        if (!o.record.empty()) {
            recorder_.emplace(rig_.world, o.seed);
            recorder_->onRun = [this](const Replay& r) {
                if (!recorded_) recorded_ = r;
            };
        }
    }

    void play() {
        for (std::int64_t step = 0; step < o_.steps && !rig_.world.ended(); ++step)
            if (!playStep(step)) break;
    }

    // Exit status: 0, or 1 after saying what could not be written.
    int finish() {
        if (recorder_) {
            recorder_->stop();
            if (!recorded_) {
                std::cerr << "eyebounce-sim: no run was played (the game room never started), so nothing "
                             "was recorded\n";
                return 1;
            }
            if (!writeReplayFile(o_.record, encodeReplay(*recorded_))) {
                std::cerr << "eyebounce-sim: writing the replay \"" << o_.record << "\" failed\n";
                return 1;
            }
        }
        if (autopilot_ && !o_.summary.empty() && !writeSummary(o_, *autopilot_)) {
            std::cerr << "eyebounce-sim: writing the summary failed\n";
            return 1;
        }
        return 0;
    }

  private:
    // Runs one step with its input; false once nothing more is to be seen.
    bool playStep(std::int64_t step) {
        if (autopilot_) autopilot_->beforeStep(rig_.world, rig_.input.state);
        for (; next_ < events_.size() && events_[next_].step == step; ++next_)
            applyEvent(rig_.input, events_[next_]);
        if (recorder_) recorder_->beforeStep();
        // Drawing changes nothing of the game, so a run that writes no trace draws nothing.
        rig_.run(1, trace_ != nullptr);
        if (autopilot_) autopilot_->afterStep(rig_.world);
        if (recorder_) recorder_->afterStep();
        if (trace_ && step % o_.every == 0) writeTraceLine(*trace_, traceLine(rig_, step, start_));
        if (recorded_ && o_.runs == 0 && !trace_ && !autopilot_) return false;
        return !(autopilot_ && o_.runs > 0 && autopilot_->log().runsEnded() >= o_.runs);
    }

    const SimOptions& o_;
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::ostream* trace_;
    std::optional<autopilot::Session>& autopilot_;
    HeadlessRig rig_;
    StartOfGame start_;
    std::optional<RunRecorder> recorder_;
    std::optional<Replay> recorded_;
};

int run(const SimOptions& o) {
    // Everything that can be wrong with the arguments is found before the first step.
    std::vector<ScriptEvent> events;
    if (!o.input.empty()) {
        std::ifstream in(o.input);
        if (!in) return usageError("cannot read the input script \"" + o.input + "\"");
        events = parseScript(in, o.input);
    }
    std::ofstream traceFile;
    const std::optional<std::ostream*> trace = openTrace(o, traceFile);
    if (!trace) return usageError("cannot write the trace \"" + o.trace + "\"");
    if (!prepareDataDir(o.dataDir)) return usageError("cannot use \"" + o.dataDir + "\" as the data folder");
    if (!o.replay.empty()) return replayMode(o, *trace);
    std::optional<autopilot::Session> autopilot;
    if (const auto bad = makeSession(o, autopilot)) return usageError(*bad);

    GameRun session(o, std::move(events), *trace, autopilot);
    session.play();
    if (const int status = session.finish()) return status;
    if (*trace) {
        (*trace)->flush();
        if (!**trace) {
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
        if (o.version) {
            std::cout << "eyebounce-sim " << replayGameVersion() << '\n';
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
