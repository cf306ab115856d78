// The frame statistics of `eyebounce --stats`: percentiles by nearest rank, late frames and
// the times between frames, and the JSON line.
#include "apps/desktop/command_line.h"
#include "apps/desktop/frame_stats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <numeric>

namespace {

TEST(FrameStats, PercentilesAreTheNearestRank) {
    struct Case {
        std::vector<float> samples;
        Spread want;
    } cases[] = {
        {{}, {0, 0, 0}},
        {{7}, {7, 7, 7}},
        {{3, 1, 2}, {2, 3, 3}},    // unsorted; rank ceil(1.5) = 2
        {{4, 1, 3, 2}, {2, 4, 4}}, // an even count: the lower middle, not a mean
    };
    for (Case& c : cases) {
        Spread s = spreadOf(c.samples);
        EXPECT_EQ(s.p50, c.want.p50) << c.samples.size();
        EXPECT_EQ(s.p99, c.want.p99) << c.samples.size();
        EXPECT_EQ(s.max, c.want.max) << c.samples.size();
    }
    // 1..100: the 99th is 99 and one outlier of 200 stays out of it; 1..1000: the 990th.
    std::vector<float> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0f);
    EXPECT_EQ(spreadOf(hundred).p99, 99);
    hundred.back() = 200;
    Spread s = spreadOf(hundred);
    EXPECT_EQ(s.p50, 50);
    EXPECT_EQ(s.p99, 99);
    EXPECT_EQ(s.max, 200);
    std::vector<float> thousand(1000);
    std::iota(thousand.begin(), thousand.end(), 1.0f);
    EXPECT_EQ(spreadOf(thousand).p99, 990);
}

TEST(FrameStats, JsonCountsLateFramesAndTimesBetweenFrames) {
    FrameStats stats;
    for (double ms : {0.5, 1.25, 0.75}) stats.addStep(ms);
    // Shown at 16, 33.5 (due 33.333: early enough), 52.4 (due 50: 2.4 late) and 66.5 (due
    // 64.5: exactly 2 late, which still counts as on time).
    stats.addFrame(16.0, 16.667, 0.1);
    stats.addFrame(33.5, 33.333, 0.2);
    stats.addFrame(52.4, 50.0, 0.3);
    stats.addFrame(66.5, 64.5, 0.1);
    // A still frame, not shown again: the gap up to the next one shown is no frame time.
    stats.addStillFrame();
    stats.addFrame(116.5, 116.5, 0.1);
    stats.addStep(2.5); // slow
    stats.addStep(2.0); // not quite
    const std::string line = stats.json();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["steps"], 5);
    EXPECT_EQ(j["frames"], 5);
    EXPECT_EQ(j["still_frames"], 1);
    EXPECT_EQ(j["slow_steps"], 1);
    EXPECT_EQ(j["late_frames"], 1);
    // Between frames: 17.5, 18.9 and 14.1.
    EXPECT_EQ(j["frame_ms"], (nlohmann::json{{"p50", 17.5}, {"p99", 18.9}, {"max", 18.9}}));
    EXPECT_EQ(j["step_ms"], (nlohmann::json{{"p50", 1.25}, {"p99", 2.5}, {"max", 2.5}}));
    EXPECT_EQ(j["present_ms"]["max"], 0.3);
    // The keys come in a fixed order, for people reading the line.
    EXPECT_LT(line.find("\"steps\""), line.find("\"frames\""));
    EXPECT_LT(line.find("\"late_frames\""), line.find("\"frame_ms\""));

    // Nothing counted: zeros, still whole JSON.
    j = nlohmann::json::parse(FrameStats().json());
    EXPECT_EQ(j["frames"], 0);
    EXPECT_EQ(j["frame_ms"]["max"], 0);
}

TEST(FrameStats, CommandLineAsksForThem) {
    EXPECT_TRUE(parseCommandLine(std::vector<std::string_view>{"--stats"}).options.stats);
    EXPECT_FALSE(parseCommandLine(std::vector<std::string_view>{}).options.stats);
    EXPECT_NE(parseCommandLine(std::vector<std::string_view>{"--stats=1"}).error, "");
}

} // namespace
