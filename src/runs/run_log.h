#pragma once
// What the runs of a session did, watched from outside after every step: the level each
// reached, what ended it, how long each level took, which powerups were caught, what hurt the
// paddle and what the run paid. The balance report is made from these.
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class World;

namespace autopilot {

inline constexpr std::array<const char*, 4> kHurts = {"laser", "fireball", "iceball", "swirlie"};

// A level lasting this long has stalled (a ball that never comes down, a ship out of reach):
// over eight minutes of play, twice the longest level seen in thousands of autopilot runs.
inline constexpr std::int64_t kStalledLevelSteps = 30000;

struct RunRecord {
    std::int64_t firstStep = 0, lastStep = 0; // steps of the session
    int startLevel = 0;
    int level = -1; // the level counter when it ended
    // "ball lost", "paddle shrunk", "unfinished", or "stalled": unfinished on a level that has
    // lasted kStalledLevelSteps or more
    std::string end = "unfinished";
    double currency = 0;                     // paid by the run (play and game-over screen)
    int bosses = 0;                          // boss ships destroyed
    std::vector<std::int64_t> levelSteps;    // steps spent at each level, from level 0
    std::array<int, 12> dropped{}, caught{}; // powerups by catalogue index
    std::array<int, 4> hurts{};              // hits the paddle took, by kHurts
};

nlohmann::json toJson(const RunRecord& r);

class RunLog {
  public:
    // Call after every step.
    void observe(World& world);
    // The unfinished run closes at the session's end.
    void finish();
    const std::vector<RunRecord>& runs() const { return runs_; }
    int runsEnded() const { return ended_; }

  private:
    void startRun(World& world);

    std::vector<RunRecord> runs_;
    int ended_ = 0;
    bool inRun_ = false;
    std::uint64_t managerId_ = 0, gameOverId_ = 0;
    double currencyAtStart_ = 0;
    std::int64_t step_ = -1;
    // What was on the field after the last step.
    struct Seen {
        std::uint64_t id;
        int frame;
        double y;
    };
    std::vector<Seen> powerups_;
    std::vector<Seen> shots_; // frame: the kind, by kHurts
    bool paddleCouldBeHurt_ = true;
};

} // namespace autopilot
