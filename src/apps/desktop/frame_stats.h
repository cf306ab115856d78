#pragma once
// What `eyebounce --stats` prints at exit: how many steps ran and frames were shown, how many
// of those came late, and how long frames and steps took.
#include <cstdint>
#include <string>
#include <vector>

// A frame counts as late when it is shown more than this after it was due; a step as slow
// when its own work takes more than this.
inline constexpr double kLateFrameMs = 2.0;
inline constexpr double kSlowStepMs = 2.0;

struct Spread {
    double p50 = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles (the smallest sample with at least p % of all at or below it)
// and the largest sample; all 0 without samples. Sorts `samples`.
Spread spreadOf(std::vector<float>& samples);

class FrameStats {
  public:
    void addStep(double stepMs);
    // A frame shown at `shownMs` that was due at `dueMs` (on one clock, in milliseconds),
    // after `presentMs` handing it to the display. frame_ms are the times between the frames
    // of two steps in a row.
    void addFrame(double shownMs, double dueMs, double presentMs = 0);
    // A step whose frame was the same as the one on screen, so it was not shown again: the
    // picture stays, and the time until the next frame shown is no frame time.
    void addStillFrame();

    std::uint64_t steps() const { return stepMs_.size(); }
    std::uint64_t frames() const { return frames_; }
    std::uint64_t lateFrames() const { return late_; }

    // {"steps":…,"frames":…,"late_frames":…,"frame_ms":{"p50":…,"p99":…,"max":…},"step_ms":{…},
    //  "present_ms":{…},"still_frames":…,"slow_steps":…} on one line, milliseconds to a
    // microsecond.
    std::string json() const;

  private:
    std::vector<float> stepMs_, frameMs_, presentMs_;
    std::uint64_t frames_ = 0, late_ = 0, still_ = 0, slow_ = 0;
    double lastShownMs_ = 0;
    bool lastWasShown_ = false;
};
