/*
 * Records each run of the game room as a replay and plays replays back to check them. The world's
 * room-start hook leads to roomStarting, which marks the current run as over and snapshots the
 * state the next one begins with; beforeStep turns that snapshot into the current run, and
 * afterStep adds input and checksums and at the end hands the run to onRun. For a playback,
 * startReplayRun restores the snapshot inside the hook, and ReplayCheck records the played run
 * afresh to compare the two. The recorder needs beforeStep and afterStep around every world step.
 */
#include "runs/replay_run.h"

#include "engine/world.h"
#include "game/globals.h"
#include "screens/game_over.h"
#include "startup/saved_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// Far beyond any count the game keeps, so that every number of a replay's game state turns
// into a whole number without overflow; the level goes no further than the runner starts one.
constexpr double kMostCounted = 1e15;
constexpr double kHighestLevel = 1 << 24;

// A number of the game's state as a replay may start with: finite, within what the game
// counts, and a setting as the settings file would allow it.
double stateNumber(const nlohmann::json& j, const char* name) {
    // Null reads as 0; a missing name throws and becomes a ReplayError in applyGlobals.
    const double v = j.at(name).is_null() ? 0.0 : j.at(name).get<double>();
    // The score is also the run's level, which afterStep casts to int: 1 << 24 = 16777216 fits.
    const double most = std::string_view(name) == "score" ? kHighestLevel : kMostCounted;
    // Written as a negated <= so that a NaN, which fails every such comparison, is refused too.
    if (!(std::fabs(v) <= most) || !settingInRange(name, v))
        throw ReplayError(std::string("is damaged (its game state: ") + name + " is out of range)");
    return v;
}

// Writes field after field, so a throw halfway leaves g partly changed.
void applyGlobals(Globals& g, const nlohmann::json& j) {
    try {
        for (auto [name, field] : {std::pair{"sfxVolume", &g.sfxVolume},
                                   {"musicVolume", &g.musicVolume},
                                   {"forceTutorial", &g.forceTutorial},
                                   {"fullscreen", &g.fullscreen},
                                   {"pixels", &g.pixels},
                                   {"currency", &g.currency},
                                   {"beatZone1", &g.beatZone1},
                                   {"beatZone2", &g.beatZone2},
                                   {"beatZone3", &g.beatZone3},
                                   {"beatZone4", &g.beatZone4},
                                   {"beatZone5", &g.beatZone5},
                                   {"beatZone6", &g.beatZone6},
                                   {"highscore", &g.highscore},
                                   {"score", &g.score},
                                   {"sinceLastPowerup", &g.sinceLastPowerup},
                                   {"screenshake", &g.screenshake},
                                   {"bossesKilled", &g.bossesKilled}})
            *field = stateNumber(j, name);
        g.slowmo = j.at("slowmo").get<bool>();
        const nlohmann::json& c = j.at("struct_powerups");
        g.struct_powerups.unlocked = c.at("unlocked").get<std::array<bool, 12>>();
        g.struct_powerups.enabled = c.at("enabled").get<std::array<bool, 12>>();
        g.struct_powerups.name = c.at("name").get<std::array<std::string, 12>>();
        g.struct_powerups.description = c.at("description").get<std::array<std::string, 12>>();
    } catch (const nlohmann::json::exception& e) {
        throw ReplayError(std::string("is damaged (its game state: ") + e.what() + ")");
    }
}

bool gameOverOnField(World& w) {
    for (const Entity* e : w.allEntities())
        if (e->is<GameOver>()) return true;
    return false;
}

} // namespace

std::string replayGameVersion() { return EYEBOUNCE_VERSION; }

const std::set<std::string, std::less<>>& replaySkipFields() {
    static const std::set<std::string, std::less<>> names = {"surf_pause", "songCurrent", "mySnd"};
    return names;
}

RunRecorder::RunRecorder(World& world, std::uint64_t seed) : world_(world), seed_(seed) {
    world_.setRoomStartHook([this](const std::string& room) { roomStarting(room); });
}

// The hook holds this recorder's address and must not outlast it, so the world has to exist still.
RunRecorder::~RunRecorder() { world_.setRoomStartHook(nullptr); }

void RunRecorder::roomStarting(const std::string& room) {
    // Only marks the end: the step in progress is not counted yet, so afterStep finishes the run.
    // A further room start in the same step keeps the first ending.
    if (run_ && endingWith_.empty()) {
        endingWith_ = gameOverShown_ ? "gameover" : "menu";
        // The run's last state, taken as its room ends, before the shell touches anything.
        endChecksum_ = stateChecksum(world_, replaySkipFields());
    }
    if (beforeRoomStart) beforeRoomStart(room);
    // A run prepared for a room that was left before its first step is dropped.
    next_.reset();
    if (room != "game") return;
    Replay r;
    ReplayStart& s = r.start;
    s.gameVersion = replayGameVersion();
    s.rules = kGameRules;
    s.seed = seed_;
    s.gameRandom = world_.gameRandom().state();
    s.drawRandom = world_.drawRandom().state();
    // A room started inside a step counts from the step after it: with stepNumber() at 41 this
    // stores 42, between steps 41.
    s.engineStep = world_.stepNumber() + (world_.midStep() ? 1 : 0);
    s.nextId = world_.nextEntityId();
    s.surfaceWidth = world_.surfaceWidth();
    s.surfaceHeight = world_.surfaceHeight();
    s.room = room;
    s.globals = world_.stateTrace();
    s.persistent = nlohmann::json::array();
    // Only persistent entities are saved, since the room makes its own after this hook.
    for (const Entity* e : world_.allEntities())
        if (e->persistent) s.persistent.push_back(entityState(*e));
    next_ = std::move(r);
}

void RunRecorder::beforeStep() {
    if (!run_ && next_) {
        run_ = std::move(next_);
        next_.reset();
        endingWith_.clear();
        gameOverShown_ = false;
    }
    // The globals may have changed since the room started, so they are taken again. When finish
    // has already called this for a new run, steps is still 0 and the call before the step
    // refreshes them.
    if (run_ && run_->steps == 0) run_->start.firstStep = world_.stateTrace();
}

void RunRecorder::afterStep() {
    if (!run_) return;
    Replay& r = *run_;
    const InputState& in = world_.input();
    // Compares the pointer bit for bit: 0.0 and -0.0 differ, while an unchanged NaN counts as the
    // same and adds no entry every step.
    const auto same = [](const InputState& a, const InputState& b) {
        return std::memcmp(&a.pointerX, &b.pointerX, sizeof(double)) == 0 &&
               std::memcmp(&a.pointerY, &b.pointerY, sizeof(double)) == 0 && a.buttonHeld == b.buttonHeld &&
               a.pressed == b.pressed && a.escapeHeld == b.escapeHeld && a.backspaceHeld == b.backspaceHeld &&
               a.quitRequested == b.quitRequested;
    };
    // Stores input only when it changes: a button held from step 100 on, with all else still,
    // gives one entry at 0 and one at 100.
    if (r.inputs.empty() || !same(in, last_)) r.inputs.emplace_back(r.steps, in);
    last_ = in;
    const std::int64_t step = r.steps++;
    // The world already holds the next room here, so its score and state must not go into this
    // run. finish also empties run_, which leaves r dangling: hence the return.
    if (!endingWith_.empty()) return finish(endingWith_);
    if (world_.ended()) return finish("quit");
    r.level = std::max(r.level, int(globals(world_).score));
    gameOverShown_ = gameOverOnField(world_);
    // Steps count from 0, so the first checksum falls on step kReplayChecksumEvery - 1.
    if ((step + 1) % kReplayChecksumEvery == 0)
        r.checksums.emplace_back(step, stateChecksum(world_, replaySkipFields()));
}

void RunRecorder::stop() {
    if (run_) finish(world_.ended() ? "quit" : "end");
}

void RunRecorder::finish(std::string ended) {
    // The last steps are proven like the others, however few they are.
    if (run_->steps > 0 && (run_->checksums.empty() || run_->checksums.back().first != run_->steps - 1))
        run_->checksums.emplace_back(
            run_->steps - 1, endChecksum_ ? *endChecksum_ : stateChecksum(world_, replaySkipFields()));
    endChecksum_.reset();
    Replay r = std::move(*run_);
    // Emptied before the handler runs, so inRun() is false inside it, and so that beforeStep below
    // can take up next_.
    run_.reset();
    r.ended = std::move(ended);
    endingWith_.clear();
    if (onRun) onRun(std::move(r));
    // The room that ended this run may start the next one at once.
    if (next_) beforeStep();
}

void startReplayRun(World& world, const Replay& replay, RunRecorder* recorder) {
    const ReplayStart& s = replay.start;
    if (s.room != "game") throw ReplayError("is damaged (its run starts in the room \"" + s.room + "\")");
    // A lower id would be handed out again while an entity of this world may still have it.
    if (s.nextId < world.nextEntityId()) throw ReplayError("is damaged (its first entity id is taken)");
    // Replaces the recorder's hook for this one room start. A throw in here leaves the world
    // partly restored.
    world.setRoomStartHook([&](const std::string& room) {
        world.gameRandom().setState(s.gameRandom);
        world.drawRandom().setState(s.drawRandom);
        applyGlobals(globals(world), s.globals);
        for (const nlohmann::json& saved : s.persistent) {
            // Persistent entities are matched, not created: the world must already hold one with
            // the same id and kind.
            Entity* e = saved.is_object() && saved.contains("id") && saved["id"].is_number_unsigned()
                            ? world.find(saved["id"].get<EntityId>())
                            : nullptr;
            if (!e || !saved.contains("kind") || saved["kind"] != std::string(e->kindName()))
                throw ReplayError("is damaged (its persistent entities are not this game's)");
            restoreEntityState(*e, saved);
        }
        world.setCounters(s.engineStep, s.nextId);
        world.resizeSurface(s.surfaceWidth, s.surfaceHeight);
        // Comes last so that the recorder's own snapshot sees the restored state.
        if (recorder) recorder->roomStarting(room);
    });
    try {
        world.enterRoomNow(s.room);
    } catch (...) {
        // The hook refers to this call's parameters and locals, so it must go on this way out too.
        world.setRoomStartHook(nullptr);
        throw;
    }
    if (recorder) {
        RunRecorder* r = recorder;
        world.setRoomStartHook([r](const std::string& room) { r->roomStarting(room); });
    } else {
        world.setRoomStartHook(nullptr);
    }
    // Making the room's entities may have touched the globals; this sets them as the recorded
    // first step found them.
    applyGlobals(globals(world), s.firstStep);
}

ReplayCheck::ReplayCheck(World& world, const Replay& replay)
    : replay_(replay), recorder_(world, replay.start.seed) {
    recorder_.onRun = [this](Replay&& r) {
        // Keeps the first run only; one that starts after it, as with Play Again, is not compared.
        if (!replayed_) replayed_ = std::move(r);
    };
    startReplayRun(world, replay, &recorder_);
}

void ReplayCheck::afterStep() {
    // The recorder goes first, so that a checksum taken in this step is there to compare.
    recorder_.afterStep();
    ++stepsRun_;
    compareChecksums();
}

void ReplayCheck::compareChecksums() {
    if (difference_) return;
    // Once the run has ended its replay is used, never the run after it. Before the first step
    // there is neither, and the loop does nothing.
    const Replay* now = replayed_ ? &*replayed_ : recorder_.current();
    // A replay of the first format proves no tail: the playback's checksum after the last step
    // has nothing recorded to meet.
    const bool tailUnproven =
        replay_.checksums.empty() || replay_.checksums.back().first != replay_.steps - 1;
    // checked_ carries over between calls, so each checksum is compared once, step and value
    // together.
    for (; now && checked_ < now->checksums.size(); ++checked_) {
        // With 130 steps and the last recorded checksum at step 119, one at step 129 is passed
        // over; an extra one at another step is a difference.
        if (checked_ >= replay_.checksums.size() && tailUnproven &&
            now->checksums[checked_].first == replay_.steps - 1)
            continue;
        if (checked_ >= replay_.checksums.size() || now->checksums[checked_] != replay_.checksums[checked_]) {
            difference_ = Difference{now->checksums[checked_].first, "the game's state is not as recorded"};
            return;
        }
    }
}

void ReplayCheck::finish() {
    // Hands the run to onRun, which fills replayed_; if no step was begun there is no run, and
    // replayed_ stays empty.
    if (!replayed_) recorder_.stop();
    compareChecksums(); // the one after the last step
    // A checksum names the step where the states parted, so it goes before the checks of the run's
    // end.
    if (difference_) return;
    const Replay& want = replay_;
    if (!replayed_) {
        difference_ = Difference{want.steps, "the run did not end"};
    } else if (replayed_->steps != want.steps) {
        // A run that ended after 90 steps is reported at step 89, its last.
        difference_ =
            Difference{replayed_->steps - 1, "the run ended after " + std::to_string(replayed_->steps) +
                                                 " steps, not " + std::to_string(want.steps)};
    } else if (checked_ < want.checksums.size()) {
        difference_ = Difference{want.checksums[checked_].first, "a recorded checksum was not reached"};
    } else if (replayed_->level != want.level) {
        difference_ = Difference{want.steps - 1, "the run reaches level " + std::to_string(replayed_->level) +
                                                     ", not " + std::to_string(want.level)};
    } else if (replayed_->ended != want.ended) {
        difference_ = Difference{want.steps - 1,
                                 "the run ends as \"" + replayed_->ended + "\", not \"" + want.ended + "\""};
    }
}

nlohmann::ordered_json ReplayCheck::summary() const {
    nlohmann::ordered_json summary;
    summary["steps"] = replay_.steps;
    summary["level"] = replayed_ ? replayed_->level : replay_.level;
    summary["ended"] = replay_.ended;
    summary["checksums"] = replay_.checksums.size();
    summary["seed"] = replay_.start.seed;
    return summary;
}

Replay readReplayFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError("cannot be read");
    std::error_code ec;
    // A size that cannot be told is no error here, as the loop below keeps its own count.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kReplayMaxBytes)
        throw ReplayError("is far too big for a replay");
    // Read in pieces up to one past the limit, whatever the file said of its size.
    std::string bytes;
    char piece[1 << 16];
    // The last, short read fails but gcount() still tells what came: 70000 bytes arrive as 65536
    // and 4464, then 0 ends the loop.
    while (bytes.size() <= kReplayMaxBytes && in.read(piece, sizeof piece).gcount() > 0)
        bytes.append(piece, std::size_t(in.gcount()));
    // Reaching the end sets eof and fail as a matter of course; only bad() means a real read
    // error.
    if (in.bad()) throw ReplayError("cannot be read");
    return decodeReplay(bytes, kGameRules);
}

// Each call moves on a step, so a second poll within one step would shift all later input.
InputState ReplayInput::poll() { return replay_.inputAt(step_++, cursor_); }
