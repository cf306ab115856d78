// A test that runs the built eyebounce-sim binary (EYEBOUNCE_SIM, set by ctest) as a user
// would, in a folder of its own that goes with the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The status starts at -1, outside the 0 to 255 of real exit codes, so it can't be mistaken for
// one.
struct SimResult {
    int status = -1;
    std::string out, err;
    // A newline at the end adds no empty line: "a\nb\n" gives two lines, and empty output gives
    // none.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// Inside single quotes the shell treats nothing as special except the closing quote. A quote in
// the text therefore closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that can't be opened gives an empty string, not an error.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* sim = std::getenv("EYEBOUNCE_SIM");
        if (!sim || !*sim) GTEST_SKIP() << "EYEBOUNCE_SIM is not set (ctest sets it)";
        binary = sim;
        // The process id and test name keep tests that run in parallel apart; a folder left under
        // the same name is cleared first.
        dir = std::filesystem::temp_directory_path() /
              ("eyebounce-sim-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, and then dir is still empty.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // A file of the test's folder holding `bytes`.
    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is used.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // The runner with these arguments, standard input empty.
    SimResult sim(const std::vector<std::string>& args) {
        std::string cmd = shellQuoted(binary);
        for (const auto& a : args) cmd += " " + shellQuoted(a);
        // Every call reuses the names out and err, so both are read into the result before
        // returning.
        cmd += " </dev/null >" + shellQuoted((dir / "out").string()) + " 2>" +
               shellQuoted((dir / "err").string());
        SimResult r;
        int raw = std::system(cmd.c_str());
        // std::system gives a wait status, from which the exit code has to be extracted.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }
    std::string binary;
    std::filesystem::path dir;
};
