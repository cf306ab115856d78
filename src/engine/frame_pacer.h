#pragma once
// Paces the loop at a fixed number of steps per second. Deadlines are counted from a base
// time, so rounding in the waits never adds up to drift; after a stall the loop runs at
// most a few steps back to back to catch up, then starts counting afresh from now.
#include <cstdint>

class FramePacer {
  public:
    // Times are in ticks of a clock running at `ticksPerSecond`.
    FramePacer(std::uint64_t ticksPerSecond, int stepsPerSecond, int maxCatchUp = 3);

    void start(std::uint64_t now); // the first step runs now
    // Call after each step. Returns how many ticks to wait before the next step (0: run it
    // at once, the loop is behind).
    std::uint64_t afterStep(std::uint64_t now);
    // Before a step: whether the step after it is already due, so this one is a catch-up step
    // whose picture nobody would see; the loop runs it undrawn and draws only the last.
    bool nextAlsoDue(std::uint64_t now) const { return now >= deadline(stepsSinceBase_ + 1); }

    std::uint64_t rebases() const { return rebases_; }
    // When the last step's frame was due (the time the step after it was meant to start), as
    // of the last afterStep, before any counting afresh.
    std::uint64_t lastDue() const { return lastDue_; }

  private:
    std::uint64_t deadline(std::uint64_t n) const;

    std::uint64_t ticksPerSecond_;
    int stepsPerSecond_;
    int maxCatchUp_;
    std::uint64_t base_ = 0;
    std::uint64_t stepsSinceBase_ = 0;
    std::uint64_t rebases_ = 0;
    std::uint64_t lastDue_ = 0;
};
