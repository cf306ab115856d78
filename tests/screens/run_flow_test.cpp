// A whole first session from an empty data folder: Play, the tutorial pages, a lost ball,
// Play Again and the start of a second run.
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "player/ball.h"
#include "screens/game_over.h"
#include "screens/ui_button.h"
#include "screens_rig.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each name serves twice, as a key in the Settings section and as a member of the traced globals,
// so both sides must spell it the same way.
const char* const kRoomEndKeys[] = {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen",
                                    "currency",  "beatZone1",   "beatZone2",     "beatZone3",
                                    "beatZone4", "beatZone5",   "beatZone6",     "highscore"};

// The saved files in `dir` hold what the globals (as traced) hold.
void expectFilesMatch(const fs::path& dir, const nlohmann::json& globals) {
    std::ifstream ini(dir / "Ping.pong");
    std::stringstream text;
    text << ini.rdbuf();
    // real() gives an empty optional for a missing key, which equals no number, so an absent key
    // fails the comparison instead of passing as 0.
    const IniFile settings = IniFile::parse(text.str());
    for (const char* key : kRoomEndKeys)
        EXPECT_EQ(settings.real("Settings", key), globals[key].get<double>()) << key;
    EXPECT_EQ(settings.real("Settings", "pixels"), globals["pixels"].get<double>());

    // Binary mode keeps the bytes as stored, so the position of the closing zero can be checked
    // exactly.
    std::ifstream pu(dir / "Bing.bong", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(pu)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0');
    // The first zero must also be the last byte, so there is just one and cutting a single byte
    // off leaves the whole JSON text.
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1);
    const auto catalogue = nlohmann::json::parse(bytes.substr(0, bytes.size() - 1));
    for (const char* member : {"unlocked", "enabled", "name", "description"})
        EXPECT_EQ(catalogue[member], globals["struct_powerups"][member]) << member;
}

TEST(ScreensRun, FromAnEmptyDataFolderToASecondRun) {
    ScreensRig rig;
    rig.runUntilRoom("title");
    rig.run(3); // the options save writes both files
    rig.clickButton(ButtonId::Play);
    rig.runUntilRoom("tutorial");
    // Each press turns a page. The cap of 64 stops a tutorial that does not end, and runUntilRoom
    // then reports the wrong room.
    for (int turns = 0; turns < 64 && rig.world.roomName() == "tutorial"; ++turns) rig.click(48, 80);
    rig.runUntilRoom("game");
    EXPECT_EQ(rig.g().forceTutorial, 0);
    // The id tells a new Manager from the old one, which a count of 1 before and after the restart
    // could not.
    auto managerId = [&rig] {
        for (const Entity* e : rig.world.allEntities())
            if (e->is<Manager>()) return e->id();
        return kNoEntity;
    };
    const EntityId firstManager = managerId();
    ASSERT_NE(firstManager, kNoEntity);

    // Keep the paddle away from the ball until it is lost and the game-over screen opens.
    for (int i = 0; i < 20000 && rig.world.count<GameOver>() == 0; ++i) {
        // The paddle goes to the far side of the 96-wide room: a ball at x 30 sends it to 95, one
        // at 70 sends it to 1.
        if (Ball* ball = rig.world.first<Ball>()) rig.pointer(ball->x < 48 ? 95 : 1, 150);
        rig.run(1);
    }
    ASSERT_EQ(rig.world.count<GameOver>(), 1);
    rig.run(5);
    rig.clickButton(ButtonId::PlayAgain);
    // Play Again only arms a timer in the step of the click; the room restarts in this one.
    rig.run(1);
    EXPECT_EQ(rig.world.roomName(), "game");
    EXPECT_EQ(rig.world.count<GameOver>(), 0);
    EXPECT_EQ(rig.world.count<Manager>(), 1);
    for (const Entity* e : rig.world.allEntities()) EXPECT_FALSE(e->suspended()) << e->kindName();
    EXPECT_NE(managerId(), firstManager);
    nlohmann::json traced = rig.world.stateTrace();
    // expectFilesMatch opens the files itself, past rig.storage, so pending writes must reach the
    // disk first. No step runs after the trace, so both describe the same moment.
    rig.storage.flush();
    expectFilesMatch(rig.dataDir, traced);
}

// --- the same session through eyebounce-sim -------------------------------------------------

struct SimRun {
    std::vector<nlohmann::json> trace;
    int status = -1;
};

// Wipes the data folder so that each run is a first session with the tutorial. The fixed seed lets
// a second call with a longer script repeat the first up to the added input.
SimRun runSim(const std::string& sim, const fs::path& dir, const std::string& script, int steps, int every) {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "input.txt") << script; }
    const std::string cmd = "'" + sim + "' --seed 3 --steps " + std::to_string(steps) + " --every " +
                            std::to_string(every) + " --data-dir '" + (dir / "data").string() +
                            "' --input '" + (dir / "input.txt").string() + "' --trace '" +
                            (dir / "trace.jsonl").string() + "'";
    SimRun r;
    r.status = std::system(cmd.c_str());
    std::ifstream in(dir / "trace.jsonl");
    // The trace holds one JSON object per line, one for each traced step.
    for (std::string line; std::getline(in, line);) r.trace.push_back(nlohmann::json::parse(line));
    return r;
}

// An empty result means that the step has no such entity, so callers also use this as a presence
// test.
std::optional<EntityId> idOfKind(const nlohmann::json& step, const std::string& kind) {
    for (const auto& e : step["entities"])
        if (e["kind"] == kind) return e["id"].get<EntityId>();
    return std::nullopt;
}

TEST(ScreensRun, SimReachesASecondRunAndItsFilesAgreeWithTheTrace) {
    const char* sim = std::getenv("EYEBOUNCE_SIM");
    if (!sim || !*sim) GTEST_SKIP() << "EYEBOUNCE_SIM is not set";
    const fs::path dir = fs::temp_directory_path() / ("eyebounce-screens-sim-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // Taken from the sprite, so the script presses once per page however many there are.
    const int pages = loadGameAssets()->sprite("spr_tutorial")->frames;
    std::ostringstream opening;
    opening << "0 pointer 48 80\n20 down\n21 up\n"; // Play
    int s = 30;
    // The pointer still rests at 48, 80 from the opening line. With 3 pages the presses fall at
    // steps 30, 40 and 50, s ends at 60, and the paddle is moved at step 65.
    for (int p = 0; p < pages; ++p, s += 10) opening << s << " down\n" << s + 1 << " up\n";

    // First pass: find when the game-over screen is up, with the paddle parked at one side.
    std::string script;
    std::int64_t over = -1;
    // If the ball is not lost within 12000 steps with the paddle on the left, the run is repeated
    // with it on the right; `script` keeps the side that worked.
    for (int side : {1, 95}) {
        script = opening.str() + std::to_string(s + 5) + " pointer " + std::to_string(side) + " 150\n";
        SimRun r = runSim(sim, dir, script, 12000, 10);
        ASSERT_EQ(r.status, 0);
        for (const auto& t : r.trace)
            if (idOfKind(t, "GameOver")) {
                // With only every tenth step traced, this can be up to nine steps after the screen
                // really opened; it only has to be a step where the screen is up.
                over = t["step"].get<std::int64_t>();
                break;
            }
        if (over >= 0) break;
    }
    ASSERT_GE(over, 0) << "the ball was never lost";

    // Second pass: the same run, with Play Again pressed on the game-over screen.
    const std::int64_t press = over + 3;
    script += std::to_string(press) + " pointer 48 131\n" + std::to_string(press) + " down\n" +
              std::to_string(press + 1) + " up\n";
    // Traces every step this time, because the Manager ids are compared right around the press.
    SimRun r = runSim(sim, dir, script, int(press + 40), 1);
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.trace.empty());

    std::optional<EntityId> firstManager, secondManager;
    bool sawTutorial = false;
    for (const auto& t : r.trace) {
        sawTutorial |= t["room"] == "tutorial";
        auto m = idOfKind(t, "Manager");
        // The steps press and press + 1 belong to neither side, since the restart takes place
        // there.
        if (t["step"].get<std::int64_t>() < press && m) firstManager = m;
        if (t["step"].get<std::int64_t>() > press + 1 && m) secondManager = m;
    }
    EXPECT_TRUE(sawTutorial);
    ASSERT_TRUE(firstManager && secondManager);
    EXPECT_NE(*firstManager, *secondManager);
    const nlohmann::json& last = r.trace.back();
    EXPECT_EQ(last["room"], "game");
    EXPECT_FALSE(idOfKind(last, "GameOver"));
    EXPECT_EQ(last["globals"]["forceTutorial"], 0.0);
    // The last traced step is compared with the files the finished process left behind.
    expectFilesMatch(dir / "data", last["globals"]);
    // Reached only if no ASSERT above returned early; otherwise the script, trace and saves stay
    // in the folder.
    fs::remove_all(dir);
}

} // namespace
