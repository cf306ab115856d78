/*
 * Collects frame timings and reports them as JSON, with each series reduced to its median, 99th
 * percentile and maximum.
 */
#include "frontend/frame_stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The sample at rank ceil(percent / 100 * n), counted in whole numbers.
double rank(const std::vector<float>& sorted, std::size_t percent) {
    std::size_t n = sorted.size();
    // For 10 samples the 99th percentile is (990 + 99) / 100 = 10, the last one. n must be at
    // least 1, which spreadOf ensures by returning early.
    std::size_t r = (percent * n + 99) / 100;
    return sorted[std::clamp<std::size_t>(r, 1, n) - 1];
}

double toMicrosecond(double ms) { return std::round(ms * 1000.0) / 1000.0; }

// Takes a copy, because spreadOf sorts in place and the recorded series must keep its order.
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

void FrameStats::addFrame(double shownMs, double dueMs, double presentMs) {
    presentMs_.push_back(float(presentMs));
    // The first frame has no predecessor, so n frames give n - 1 intervals.
    if (frames_++ > 0) frameMs_.push_back(float(shownMs - lastShownMs_));
    lastShownMs_ = shownMs;
    if (shownMs - dueMs > kLateFrameMs) ++late_;
}

std::string FrameStats::json() const {
    nlohmann::ordered_json j;
    j["steps"] = steps();
    j["frames"] = frames_;
    j["late_frames"] = late_;
    j["frame_ms"] = spreadJson(frameMs_);
    j["step_ms"] = spreadJson(stepMs_);
    j["present_ms"] = spreadJson(presentMs_);
    return j.dump();
}
