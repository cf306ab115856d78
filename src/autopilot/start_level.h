#pragma once
// Where a run begins for the autopilot's set-ups (the runner's and the page's): the first run
// at a chosen level, and each run's start seen once, before the Manager's first step.
#include <cstdint>

class World;

namespace autopilot {

class StartLevel {
  public:
    // `level` < 0: every run begins where the game begins it.
    explicit StartLevel(int level) : level_(level) {}
    // Before a step: true once for each run about to begin (a Manager that has not stepped
    // yet); the first of them is set to begin at the chosen level.
    bool beforeStep(World& w);

  private:
    int level_;
    bool used_ = false;
    std::uint64_t prepared_ = 0; // the Manager last seen about to begin
};

} // namespace autopilot
