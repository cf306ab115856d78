// eyebounce-sim --record and --replay as a user runs them (EYEBOUNCE_SIM, set by ctest).
#include "engine/replay.h"
#include "runs/replay_run.h"
#include "sim/sim_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the shared process fixture the suite name used below; dir, file() and sim() are inherited.
class ReplayCli : public SimProcess {};

TEST_F(ReplayCli, ARecordedRunVerifiesAndAnAlteredOneNamesItsFirstDifferingStep) {
    // Title, Play, the tutorial's pages, then the paddle left alone until the ball is lost.
    std::string script;
    // The pointer is placed before the button goes down in the same step, and the release comes
    // two steps later, so the clicks at 10, 50 and so on stay separate.
    for (int s = 10; s < 600; s += 40)
        script += std::to_string(s) + " pointer 48 80\n" + std::to_string(s) + " down\n" +
                  std::to_string(s + 2) + " up\n";
    const fs::path input = file("in.txt", script);
    const fs::path run = dir / "run.ebr";
    SimResult r =
        sim({"--seed", "3", "--steps", "3000", "--input", input.string(), "--record", run.string()});
    ASSERT_EQ(r.status, 0) << r.err;

    r = sim({"--replay", run.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["ended"], "end");
    EXPECT_GE(summary["steps"].get<int>(), 2000);
    EXPECT_GE(summary["level"].get<int>(), 0);

    // Decoding needs the rules revision the run was recorded under, here the current one.
    Replay replay = decodeReplay(slurp(run), kGameRules);
    ASSERT_GE(replay.checksums.size(), 3u);
    // Only the stored checksum changes, not the input, so replaying gives the recorded steps and
    // the mismatch must be reported at this entry's step.
    replay.checksums[2].second ^= 1;
    const fs::path altered = file("altered.ebr", encodeReplay(replay));
    r = sim({"--replay", altered.string()});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("differs from step " + std::to_string(replay.checksums[2].first) + " on"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");

    const std::string bytes = slurp(run);
    // Half a file fails while being read, before a run can be compared, hence status 2 instead of
    // 3.
    const fs::path cut = file("cut.ebr", bytes.substr(0, bytes.size() / 2));
    r = sim({"--replay", cut.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is truncated or damaged"), std::string::npos) << r.err;
}

} // namespace
