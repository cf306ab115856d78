// Runs the built eyebounce-sim binary (EYEBOUNCE_SIM, set by ctest) as a user would.
#include "sim/sim_process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class SimRunner : public SimProcess {};

TEST_F(SimRunner, HelpPrintsTheUsage) {
    SimResult r = sim({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: eyebounce-sim"), std::string::npos);
    EXPECT_NE(r.out.find("--every K"), std::string::npos);
    // The version is the project's, as the desktop game and the package say it.
    r = sim({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "eyebounce-sim " EYEBOUNCE_VERSION "\n");
}

TEST_F(SimRunner, BadArgumentsAndScriptsStopBeforeAnyStep) {
    const std::string data = (dir / "data").string();
    const std::string broken = file("broken.txt", "0 pointer 48 140\n\n12 pointer 48\n").string();
    // A form feed was blank to the trimming but not to the word split, and crashed the runner.
    const std::string formFeed = file("feed.txt", "\f\n7 pointer\f1\n").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--steps", "many"}, "--steps"},
        {{"--every", "0"}, "--every"},
        {{"--colour", "red"}, "--colour"},
        {{"--input", (dir / "missing.txt").string()}, "missing.txt"},
        {{"--input", broken}, "broken.txt:3: pointer wants two numbers, X and Y: \"12 pointer 48\""},
        {{"--input", formFeed}, "feed.txt:2: pointer wants two numbers"},
        {{"--input", dir.string()}, "cannot be read"},
        {{"--trace", (dir / "no" / "such" / "t.jsonl").string()}, "t.jsonl"},
        {{"--skill", "1.5"}, "--skill"},
        {{"--start-level", "-3"}, "--start-level"},
        {{"--powerups", "3,12"}, "--powerups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data});
        SimResult r = sim(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(fs::exists(data) && !fs::is_empty(data)); // no step ran, so nothing was saved
    }
}

TEST_F(SimRunner, TracesOneLineAStepWithTheDocumentedKeys) {
    SimResult r = sim({"--steps", "10", "--trace", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 10u);
    const std::vector<std::string> keys = {"step", "globals", "room",    "entities", "sounds", "playing",
                                           "log",  "window",  "surface", "view",     "layers"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json j = nlohmann::json::parse(lines[i]);
        for (const auto& k : keys) EXPECT_TRUE(j.contains(k)) << k;
        EXPECT_EQ(j["step"], i);
        EXPECT_TRUE(j["globals"].is_object() && j["layers"].is_object());
        EXPECT_TRUE(j["window"].contains("fullscreen") && j["surface"].contains("width") &&
                    j["view"].contains("x"));
        for (const auto& e : j["entities"]) {
            for (const char* k :
                 {"id",        "kind",    "x",       "y",     "hspeed",    "vspeed", "speed",
                  "direction", "gravity", "sprite",  "frame", "xScale",    "yScale", "angle",
                  "alpha",     "depth",   "visible", "solid", "suspended", "timers", "fields"})
                EXPECT_TRUE(e.contains(k)) << k;
            EXPECT_EQ(e["timers"].size(), 12u);
        }
    }
    EXPECT_EQ(nlohmann::json::parse(lines[0])["room"], "startup"); // step 0 is the start-up room

    // Every K-th step, counted from step 0.
    SimResult sparse = sim({"--steps", "10", "--every", "4", "--trace", "-"});
    ASSERT_EQ(sparse.status, 0) << sparse.err;
    std::vector<int> steps;
    for (const auto& l : sparse.lines()) steps.push_back(nlohmann::json::parse(l)["step"]);
    EXPECT_EQ(steps, (std::vector<int>{0, 4, 8}));
}

TEST_F(SimRunner, SameSeedAndScriptGiveTheSameRun) {
    // Play on the title screen, click through the tutorial into the game, steer, pause, go on.
    std::string text = "# into the game and about\n0 pointer 48 80\n40 down\n41 up\n";
    for (int s = 80; s <= 280; s += 40)
        text += std::to_string(s) + " down\n" + std::to_string(s + 1) + " up\n";
    text += "300 pointer 30 150\n420 pointer 70 150\n450 key escape down\n452 key escape up\n";
    const std::string script = file("play.txt", text).string();
    auto run = [&](const std::string& seed, const std::string& name) {
        const std::string trace = (dir / name).string();
        SimResult r = sim({"--seed", seed, "--steps", "500", "--input", script, "--trace", trace});
        EXPECT_EQ(r.status, 0) << r.err;
        return slurp(trace);
    };
    const std::string a = run("7", "a.jsonl"), b = run("7", "b.jsonl"), other = run("8", "c.jsonl");
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 500);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other); // another seed gives another run
    // The script reaches the game room, so the comparison covers play and not only menus.
    EXPECT_NE(a.find(R"("room":"game")"), std::string::npos);
}

TEST_F(SimRunner, KeepsSavesInTheDataFolderItIsGiven) {
    // Init writes the settings file at the end of the start-up room, five steps in.
    const fs::path data = dir / "saves";
    SimResult r = sim({"--steps", "30", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "Ping.pong"));
    // Every save asked for is on the disk at exit, with nothing half-done beside it.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bing.bong", "Ping.pong"}));
}

TEST_F(SimRunner, StartLevelBringsTheBossWithItsSatellitesAndTheSummarySaysSo) {
    // Level 25 brings the boss: the wave comes 60 steps in, its eyes 30 steps after that.
    SimResult r = sim({"--autopilot", "--start-level", "25", "--steps", "200", "--every", "199", "--trace",
                       "-", "--summary", (dir / "summary.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines().size(), 2u);
    const auto last = nlohmann::json::parse(r.lines()[1]);
    EXPECT_EQ(last["room"], "game");
    EXPECT_EQ(last["globals"]["score"], 25.0);
    EXPECT_EQ(last["layers"]["Background"], "spr_background6");
    int bossEyes = 0, satellites = 0;
    for (const auto& e : last["entities"]) {
        if (e["kind"] != "Eye") continue;
        bossEyes += e["sprite"] == "spr_eye_5";
        satellites += e["sprite"] == "spr_bumper_6";
    }
    EXPECT_EQ(bossEyes, 1);
    EXPECT_EQ(satellites, 3);

    const auto summary = nlohmann::json::parse(slurp(dir / "summary.json"));
    ASSERT_EQ(summary["runs"].size(), 1u);
    EXPECT_EQ(summary["runs"][0]["startLevel"], 25);
    EXPECT_EQ(summary["runs"][0]["level"], 25);
    EXPECT_EQ(summary["runs"][0]["end"], "unfinished");
}

TEST_F(SimRunner, ADamagedAssetFileStopsTheRunNamingTheFileAndTheField) {
    // The game's own files, linked, but for one that is edited.
    const fs::path real = EYEBOUNCE_ASSET_DIR;
    const auto damaged = [&](const std::string& name, const std::string& text) {
        const fs::path assets = dir / "assets";
        fs::remove_all(assets);
        for (const auto& entry : fs::recursive_directory_iterator(real))
            if (!entry.is_directory()) {
                const fs::path to = assets / fs::relative(entry.path(), real);
                fs::create_directories(to.parent_path());
                fs::create_symlink(entry.path(), to);
            }
        fs::remove(assets / name);
        std::ofstream(assets / name) << text;
        ::setenv("EYEBOUNCE_ASSETS", assets.c_str(), 1);
        SimResult r = sim({"--steps", "30"});
        ::unsetenv("EYEBOUNCE_ASSETS");
        return r;
    };
    SimResult font =
        damaged("fonts.json",
                R"({"fnt_cyber": {"file": "fonts/fnt_cyber.png", "glyphs": [[0, 0, -5, 3, 0, 0, 4]]}})");
    EXPECT_EQ(font.status, 1);
    EXPECT_NE(font.err.find("fonts.json: fnt_cyber: glyph 0 w must be"), std::string::npos) << font.err;
    // A field of the wrong type for its kind shows when the room is made, five steps in.
    SimResult room = damaged("rooms/title.json", R"({"name": "title", "placements": [
        {"kind": "Tutorial", "x": 0, "y": 0}, {"kind": "Wall", "overrides": {"visible": "yes"}}]})");
    EXPECT_EQ(room.status, 1);
    EXPECT_NE(room.err.find("title.json: placement 1: "), std::string::npos) << room.err;
}

TEST_F(SimRunner, TheDebugLogGoesToStandardErrorOnlyWithVerboseAndToTheTraceAlways) {
    auto logged = [](const SimResult& r) {
        std::vector<std::string> log;
        for (const auto& l : r.lines()) {
            const nlohmann::json step = nlohmann::json::parse(l);
            for (const auto& entry : step["log"]) log.push_back(entry);
        }
        return log;
    };
    const std::vector<std::string> run = {"--seed", "5", "--autopilot", "--steps", "800", "--trace", "-"};
    SimResult quiet = sim(run);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const std::vector<std::string> log = logged(quiet);
    ASSERT_FALSE(log.empty()); // the autopilot's ball is pushed out of a wall now and then

    std::vector<std::string> verboseRun = run;
    verboseRun.push_back("--verbose");
    SimResult verbose = sim(verboseRun);
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.out, quiet.out); // the same run, the same trace
    std::string expected;
    for (const auto& line : log) expected += line + "\n";
    EXPECT_EQ(verbose.err, expected);

    // The replay checker, too, keeps the log to itself unless asked.
    const std::string replay = (dir / "run.ebr").string();
    ASSERT_EQ(sim({"--seed", "5", "--autopilot", "--steps", "800", "--record", replay}).status, 0);
    SimResult check = sim({"--replay", replay});
    SimResult loud = sim({"--replay", replay, "--verbose"});
    EXPECT_EQ(check.err, "");
    EXPECT_NE(loud.err.find("Got the F out after"), std::string::npos) << loud.err;
    EXPECT_EQ(loud.out, check.out);
}
