#pragma once
// A headless session played by the autopilot, for the runner, the tests and the balance
// report: the run's set-up (a first level to start from, a set of powerups switched on), the
// autopilot's input before every step and the run log after it.
#include "autopilot/autopilot.h"
#include "autopilot/start_level.h"
#include "runs/run_log.h"

#include <array>
#include <cstdint>
#include <optional>

class World;
struct InputState;

namespace autopilot {

struct SessionSetup {
    bool autopilot = true;
    double skill = 1;
    std::uint64_t seed = 1; // the run's seed; the autopilot's own is derived from it
    // The first run begins at this level (the level counter set before its first wave). For
    // tests and balance only: nothing in the game's own menus reaches it.
    int startLevel = -1;
    // Owned and switched on at the start of every run (by catalogue index), when given.
    std::optional<std::array<bool, 12>> powerups;
};

// Parses "all", "none" or indexes such as "0,3,11"; nullopt when it is none of these.
std::optional<std::array<bool, 12>> parsePowerupSet(const std::string& text);

class Session {
  public:
    explicit Session(const SessionSetup& setup);
    // Before a step: the set-up of a run that has just begun, and the autopilot's input.
    // The input goes into `input`, the state the next poll of the input returns.
    void beforeStep(World& w, InputState& input);
    // After a step: the run log.
    void afterStep(World& w);
    RunLog& log() { return log_; }
    const SessionSetup& setup() const { return setup_; }

  private:
    SessionSetup setup_;
    Autopilot pilot_;
    RunLog log_;
    StartLevel startLevel_;
};

} // namespace autopilot
