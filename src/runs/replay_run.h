#pragma once
// Replays of the game's runs. A run goes from the game room's start to that room's end (game
// over and Play Again or Menu, the pause's Menu) or the end of the program. The recorder
// watches a world and hands over one replay a run; startReplayRun puts a world where a
// replay's run began, and ReplayInput feeds it the recorded input.
#include "engine/interfaces.h"
#include "engine/replay.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

class World;

// The program's version, stamped in replays for reference.
std::string replayGameVersion();
// The game's rules revision, stamped in every replay apart from the program's version: raised
// only when a change makes the golden replays play differently. (The nearly level ball's push
// left them as they were: a kept run that met such a ball is told apart by its checksums.)
inline constexpr int kGameRules = 1;
// Fields the backends fill in as they like (handles of sounds and images): not checked.
const std::set<std::string, std::less<>>& replaySkipFields();

class RunRecorder {
  public:
    // Watches `world` from now on (it takes the world's room-start hook).
    RunRecorder(World& world, std::uint64_t seed);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Around every step of the world, after anything else has set up the step's input.
    void beforeStep();
    void afterStep();
    // No more steps: a run still going ends here ("end", or "quit" once the program ended).
    void stop();

    // Each run as it ends (the handler may keep it: it is the recorder's no more).
    std::function<void(Replay&&)> onRun;
    // As each room starts, before the recorder looks at it: what changes here is part of the
    // state a run starting in that room begins with.
    std::function<void(const std::string& room)> beforeRoomStart;
    bool inRun() const { return run_.has_value(); }
    // A run is being recorded, or its room has started and its first step is still to come.
    bool recording() const { return run_.has_value() || next_.has_value(); }
    const Replay* current() const { return run_ ? &*run_ : nullptr; } // the run being recorded

    // For a replay's own run: the world is put where the replay began, then this is called
    // as the room starts, before its entities are made.
    void roomStarting(const std::string& room);

  private:
    void finish(std::string ended);
    World& world_;
    std::uint64_t seed_;
    std::optional<Replay> run_, next_;
    std::string endingWith_;                   // set when the run's room has ended in the step
    std::optional<std::uint64_t> endChecksum_; // taken then
    bool gameOverShown_ = false;
    InputState last_;
};

// Between steps, on a world that has started its first room: sets the generators, the
// game's state and the persistent entities as they were when the replay's run began, and
// starts its room at once. `recorder`, when given, records the replayed run. Throws
// ReplayError when the start state does not fit this world.
void startReplayRun(World& world, const Replay& replay, RunRecorder* recorder = nullptr);

// A replay played again on a world and checked as it goes: every checksum the replayed run
// takes is compared with the recorded one and, at its end, its length, level and end.
class ReplayCheck {
  public:
    struct Difference {
        std::int64_t step; // the first step found not as recorded
        std::string how;
    };
    // Puts the world where the replay's run began (as startReplayRun does, and throws as it
    // does). Each step the world runs from now on must see the replay's input for that step.
    ReplayCheck(World& world, const Replay& replay);
    void beforeStep() { recorder_.beforeStep(); }
    void afterStep();
    // The replayed run has ended, or all the recorded steps have run: nothing more to play.
    bool finished() const { return replayed_.has_value() || stepsRun_ >= replay_.steps; }
    // Once no more steps run: ends the replayed run and compares its end with the recorded.
    void finish();
    // The first difference found so far.
    const std::optional<Difference>& difference() const { return difference_; }
    std::int64_t stepsRun() const { return stepsRun_; }
    const Replay& replay() const { return replay_; }
    // What a replay that played as recorded did, as one JSON object:
    // {"steps":N,"level":L,"ended":E,"checksums":C,"seed":S}.
    nlohmann::ordered_json summary() const;

  private:
    void compareChecksums();
    const Replay& replay_;
    RunRecorder recorder_;
    std::optional<Replay> replayed_;
    std::int64_t stepsRun_ = 0;
    std::size_t checked_ = 0;
    std::optional<Difference> difference_;
};

// A replay file read and decoded; throws ReplayError (one that cannot be read too).
Replay readReplayFile(const std::string& path);

// The recorded input, one step a poll; once past the run's end it stays as it was last.
class ReplayInput : public Input {
  public:
    explicit ReplayInput(const Replay& replay) : replay_(replay) {}
    InputState poll() override;
    std::int64_t step() const { return step_; } // the steps polled so far

  private:
    const Replay& replay_;
    std::int64_t step_ = 0;
    std::size_t cursor_ = 0;
};
