// eyebounce-sim --record and --replay as a user runs them (EYEBOUNCE_SIM, set by ctest).
#include "game/replay_run.h"
#include "platform/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that replay bytes arrive unchanged; a file that can't be opened gives an
// empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayCli : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* sim = std::getenv("EYEBOUNCE_SIM");
        // The skip returns from here, leaving dir empty, which is what TearDown tests before it
        // removes anything.
        if (!sim || !*sim) GTEST_SKIP() << "EYEBOUNCE_SIM is not set (ctest sets it)";
        binary = sim;
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("eyebounce-replay-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Exit status; standard output and error in out and err.
    int sim(const std::string& args) {
        // The command goes through a shell, so callers must quote paths inside args themselves.
        // Input comes from /dev/null, so the program can't wait on a terminal.
        const std::string cmd = "'" + binary + "' " + args + " </dev/null >'" + (dir / "out").string() +
                                "' 2>'" + (dir / "err").string() + "'";
        // std::system gives a wait status, not an exit code; -1 marks an abnormal end and can't be
        // mistaken for a real code.
        const int raw = std::system(cmd.c_str());
        out = slurp(dir / "out");
        err = slurp(dir / "err");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is handed out.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    std::string binary, out, err;
    fs::path dir;
};

TEST_F(ReplayCli, ARecordedRunVerifiesAndAnAlteredOneNamesItsFirstDifferingStep) {
    // Title, Play, the tutorial's pages, then the paddle left alone until the ball is lost.
    std::string script;
    // Fifteen clicks, from step 10 to step 570, each held for two steps: down at 10, up at 12.
    for (int s = 10; s < 600; s += 40)
        script += std::to_string(s) + " pointer 48 80\n" + std::to_string(s) + " down\n" +
                  std::to_string(s + 2) + " up\n";
    const fs::path input = write("in.txt", script);
    const fs::path file = dir / "run.ebr";
    ASSERT_EQ(sim("--seed 3 --steps 3000 --input '" + input.string() + "' --record '" + file.string() + "'"),
              0)
        << err;

    ASSERT_EQ(sim("--replay '" + file.string() + "'"), 0) << err;
    const nlohmann::json summary = nlohmann::json::parse(out);
    EXPECT_EQ(summary["ended"], "end");
    EXPECT_GE(summary["steps"].get<int>(), 2000);
    EXPECT_GE(summary["level"].get<int>(), 0);

    Replay r = decodeReplay(slurp(file), replayGameVersion());
    ASSERT_GE(r.checksums.size(), 3u);
    // Flipping one bit of the third checksum and encoding again gives a well-formed file, so the
    // run itself is played and found to differ: status 3, not the 2 of an unreadable file.
    r.checksums[2].second ^= 1;
    const fs::path altered = write("altered.ebr", encodeReplay(r));
    EXPECT_EQ(sim("--replay '" + altered.string() + "'"), 3);
    EXPECT_NE(err.find("differs from step " + std::to_string(r.checksums[2].first) + " on"),
              std::string::npos)
        << err;
    // The summary is printed for a verified run, not for one that differs.
    EXPECT_EQ(out, "");

    const std::string bytes = slurp(file);
    const fs::path cut = write("cut.ebr", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(sim("--replay '" + cut.string() + "'"), 2);
    EXPECT_NE(err.find("is truncated or damaged"), std::string::npos) << err;
}

} // namespace
