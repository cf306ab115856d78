#include "engine/frame_pacer.h"

FramePacer::FramePacer(std::uint64_t ticksPerSecond, int stepsPerSecond, int maxCatchUp)
    : ticksPerSecond_(ticksPerSecond), stepsPerSecond_(stepsPerSecond), maxCatchUp_(maxCatchUp) {}

void FramePacer::start(std::uint64_t now) {
    base_ = now;
    stepsSinceBase_ = 0;
}

// The n-th deadline after the base, computed from the base each time (no accumulated error).
std::uint64_t FramePacer::deadline(std::uint64_t n) const {
    return base_ + n * ticksPerSecond_ / std::uint64_t(stepsPerSecond_);
}

std::uint64_t FramePacer::afterStep(std::uint64_t now) {
    ++stepsSinceBase_;
    std::uint64_t next = deadline(stepsSinceBase_);
    lastDue_ = next;
    if (now < next) return next - now;
    // Behind. A short lag is made up by running the owed steps back to back; after a longer
    // stall the lost time is let go: at most maxCatchUp steps run at once, and the deadlines
    // are counted afresh so that the step after those is one period from now.
    std::uint64_t period = ticksPerSecond_ / std::uint64_t(stepsPerSecond_);
    std::uint64_t owed = (period ? (now - next) / period : 0) + 1;
    if (owed > std::uint64_t(maxCatchUp_)) {
        std::uint64_t back = std::uint64_t(maxCatchUp_ - 1) * period;
        start(now > back ? now - back : 0);
        ++rebases_;
    }
    return 0;
}
