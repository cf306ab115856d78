/*
 * Gathers timings while the frame loop runs and boils them down to one JSON line at the end.
 * Samples are kept whole, as floats, because the percentiles need them sorted; the counters are
 * simply carried along.
 */
#include "apps/desktop/frame_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The sample at rank ceil(percent / 100 * n), counted in whole numbers.
double rank(const std::vector<float>& sorted, std::size_t percent) {
    std::size_t n = sorted.size();
    // With 10 samples, 50 percent gives 599 / 100 = 5, the fifth smallest, and 99 percent gives
    // rank 10, the largest.
    std::size_t r = (percent * n + 99) / 100;
    return sorted[std::clamp<std::size_t>(r, 1, n) - 1];
}

double toMicrosecond(double ms) { return std::round(ms * 1000.0) / 1000.0; }

// Taken by value, since spreadOf sorts what it is given and json() is const.
nlohmann::ordered_json spreadJson(std::vector<float> samples) {
    Spread s = spreadOf(samples);
    return {{"p50", toMicrosecond(s.p50)}, {"p99", toMicrosecond(s.p99)}, {"max", toMicrosecond(s.max)}};
}

} // namespace

Spread spreadOf(std::vector<float>& samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {rank(samples, 50), rank(samples, 99), samples.back()};
}

void FrameStats::addStep(double stepMs) {
    stepMs_.push_back(float(stepMs));
    if (stepMs > kSlowStepMs) ++slow_;
}

void FrameStats::addFrame(double shownMs, double dueMs, double presentMs) {
    ++frames_;
    presentMs_.push_back(float(presentMs));
    // After a still frame the gap would include the time the picture stood, so only back-to-back
    // frames count.
    if (lastWasShown_) frameMs_.push_back(float(shownMs - lastShownMs_));
    lastShownMs_ = shownMs;
    lastWasShown_ = true;
    if (shownMs - dueMs > kLateFrameMs) ++late_;
}

void FrameStats::addStillFrame() {
    ++still_;
    lastWasShown_ = false;
}

std::string FrameStats::json() const {
    nlohmann::ordered_json j;
    j["steps"] = steps();
    j["frames"] = frames_;
    j["late_frames"] = late_;
    j["frame_ms"] = spreadJson(frameMs_);
    j["step_ms"] = spreadJson(stepMs_);
    j["present_ms"] = spreadJson(presentMs_);
    j["still_frames"] = still_;
    j["slow_steps"] = slow_;
    return j.dump();
}
