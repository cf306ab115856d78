// eyebounce-sim with a fixed script: through the title and the tutorial, then the pointer
// parked under the ball's launch line. The trace shows the first wave come and go.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the simulator as a separate process on a scripted input, reads its trace back as one JSON
// object per step, and follows the first Ship through that list. The script is written to a
// temporary directory, which is deleted once the trace is in memory. The test then walks the steps
// in order and notes when the room starts and when the Ship appears, arrives and is cleared, and
// when the next one comes; each later stage is looked for only after the Ship has appeared.
std::vector<json> simTrace(const char* sim, int seed, int steps) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("eyebounce-enemies-sim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The inner block closes the stream, so the script is fully on disk before the simulator
        // reads it.
        std::ofstream script(dir / "input.txt");
        script << "0 pointer 48 80\n20 down\n21 up\n";                                   // Play
        // Five clicks, at steps 30, 40, 50, 60 and 70, each released one step later.
        for (int s = 30; s <= 70; s += 10) script << s << " down\n" << s + 1 << " up\n"; // the tutorial pages
        script << "80 pointer 48 150\n";
    }
    const std::string cmd = "'" + std::string(sim) + "' --seed " + std::to_string(seed) + " --steps " +
                            std::to_string(steps) + " --input '" + (dir / "input.txt").string() +
                            "' --trace '" + (dir / "trace.jsonl").string() + "' 2>/dev/null";
    // A failed run is recorded but does not stop here; the trace is then short or empty, and the
    // later assertions report it.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<json> trace;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) trace.push_back(json::parse(line));
    fs::remove_all(dir);
    return trace;
}

// The pointers lead into the step passed in, so they are good only as long as that step is kept.
std::vector<const json*> ofKind(const json& step, const char* kind) {
    std::vector<const json*> out;
    for (const json& e : step["entities"])
        if (e["kind"] == kind) out.push_back(&e);
    return out;
}

TEST(EnemiesFirstWaveSim, TraceShowsTheFirstWaveClearedAndTheNextComing) {
    // The simulator's path comes from the environment; without it the test is skipped, not failed.
    const char* sim = std::getenv("EYEBOUNCE_SIM");
    if (!sim || !*sim) GTEST_SKIP() << "EYEBOUNCE_SIM is not set";
    for (int seed : {1, 2}) { // a scout and a bar ship
        const auto trace = simTrace(sim, seed, 900);
        std::optional<long> roomStart, spawn, arrived, cleared, next;
        long firstShip = -1;
        for (const json& t : trace) {
            if (t["room"] != "game") continue;
            const long step = t["step"].get<long>();
            if (!roomStart) roomStart = step; // the room was entered at the end of this step
            const auto ships = ofKind(t, "Ship");
            const double score = t["globals"]["score"].get<double>();
            // Nothing else is checked until the first Ship is seen, and its id is kept to tell its
            // Eyes from others.
            if (!spawn) {
                if (ships.empty()) continue;
                spawn = step;
                const json& s = *ships[0];
                firstShip = s["id"].get<long>();
                EXPECT_EQ(ships.size(), 1u);
                EXPECT_LE(s["fields"]["shipType"].get<int>(), 1);
                EXPECT_EQ(s["frame"].get<double>(), 0);
                EXPECT_EQ(s["y"].get<double>(), -40);
                EXPECT_EQ(score, 0);
                continue;
            }
            // An exact comparison works because the Ship snaps onto 32 at the end of its descent.
            if (!arrived && !ships.empty() && ships[0]->at("y").get<double>() == 32) {
                arrived = step;
                int eyes = 0;
                for (const json* e : ofKind(t, "Eye")) {
                    if (e->at("fields")["parent"] != firstShip) continue;
                    ++eyes;
                    EXPECT_EQ(e->at("fields")["mode"].get<int>(), 0) << "seed " << seed;
                }
                EXPECT_GE(eyes, 1);
            }
            // The score must stay 0 for as long as a Ship is present and be 1 in the very step in
            // which none is left. The continue keeps that step from being searched for the next
            // Ship as well.
            if (!cleared) {
                if (ships.empty()) {
                    cleared = step;
                    EXPECT_EQ(score, 1) << "seed " << seed;
                } else {
                    EXPECT_EQ(score, 0) << "seed " << seed;
                }
                continue;
            }
            if (!ships.empty()) {
                next = step;
                break;
            }
        }
        ASSERT_TRUE(roomStart && spawn) << "seed " << seed;
        // The spawn falls 61 steps after the step that entered the room, the same count that the
        // in-process test of the first wave expects.
        EXPECT_EQ(*spawn, *roomStart + 61) << "seed " << seed;
        ASSERT_TRUE(arrived && cleared && next) << "seed " << seed << ": the first wave was not cleared";
        EXPECT_EQ(*next, *cleared + 60) << "seed " << seed;
    }
}

} // namespace
