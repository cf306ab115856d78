/*
 * Runs the real start-up on a headless world and checks it step by step: the move to the title
 * room, the first settings save, the window and surface sizes, and the fallback from damaged
 * files. Started puts its files into storage before startGame, because the saves are loaded inside
 * that call. After that a test advances with run(n) and reads the world, window and storage. The
 * step counts are exact: where a delay matters, the test looks just before the event as well as
 * after it.
 */
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "game_rig.h"
#include "startup/init.h"
#include "startup/saved_state.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
using namespace startup_test;

using Files = std::vector<std::pair<std::string, std::string>>;

// The real game from its start-up room, in a fresh data folder holding the given files.
struct Started : HeadlessRig {
    explicit Started(const Files& files = {}) {
        for (const auto& [name, bytes] : files) storage.write(name, bytes);
        startGame(world);
    }
    Globals& g() { return globals(world); }
    // Needs a live Init. It is persistent and moves to the title room with the game, so this works
    // after the room change too.
    Init& init() {
        Init* i = world.first<Init>();
        EXPECT_NE(i, nullptr);
        return *i;
    }
};

// Takes the lines that hold a '=' and cuts each at its first space or '=', so "pixels = 3" and
// "pixels=3" both give "pixels". Section headers drop out. File order and duplicates are kept,
// which is what lets a test compare the order of the keys.
std::vector<std::string> keysInOrder(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            keys.push_back(line.substr(0, line.find_first_of(" =")));
    return keys;
}

TEST(StartupInit, FirstStartMovesOnAfterFiveStepsAndSavesTwelveKeys) {
    Started s;
    EXPECT_EQ(s.world.roomName(), "startup");
    ASSERT_NE(s.world.first<Init>(), nullptr);
    EXPECT_TRUE(s.init().persistent);
    EXPECT_NE(s.assets->font("fnt_cyber2"), nullptr);
    EXPECT_TRUE(s.g().struct_powerups.unlocked[0] && s.g().struct_powerups.enabled[0]);
    EXPECT_FALSE(s.g().struct_powerups.unlocked[1]);
    EXPECT_EQ(s.g().forceTutorial, 1);

    // Pins the delay from both sides: after four steps there is neither a new room nor a settings
    // file, after the fifth there are both.
    s.run(4);
    EXPECT_EQ(s.world.roomName(), "startup");
    EXPECT_FALSE(s.storage.exists(kSettingsFile));
    s.run(1);
    EXPECT_EQ(s.world.roomName(), "title");
    EXPECT_NE(s.world.first<Init>(), nullptr); // it came along
    const std::string text = s.storage.read(kSettingsFile).value_or("");
    EXPECT_EQ(keysInOrder(text),
              (std::vector<std::string>{"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "currency",
                                        "beatZone1", "beatZone2", "beatZone3", "beatZone4", "beatZone5",
                                        "beatZone6", "highscore"}));
    const IniFile ini = IniFile::parse(text);
    EXPECT_EQ(ini.real("Settings", "musicVolume"), 0.8);
    EXPECT_EQ(ini.real("Settings", "forceTutorial"), 1);
    // The window is six times the surface it started with, centred, and centred again about 20
    // steps on (the centring timer is armed from the start-up timer's handler, and timers run in
    // slot order).
    EXPECT_EQ(s.window.width(), 6 * 96);
    EXPECT_EQ(s.window.height(), 6 * 160);
    EXPECT_EQ(s.world.surfaceWidth(), 96);
    EXPECT_EQ(s.window.centred, 1);
    // The first centring came by step 5, so this is step 23 and still too early; two steps later,
    // at 25, the second one has happened.
    s.run(18);
    EXPECT_EQ(s.window.centred, 1);
    s.run(2);
    EXPECT_EQ(s.window.centred, 2);
}

TEST(StartupInit, SavedPixelScaleSizesTheSurface) {
    // The file holds a single key. Settings missing from it keep their defaults, as the last
    // checks show.
    Started s(Files{{"Ping.pong", "[Settings]\npixels=3\n"}});
    s.run(5);
    EXPECT_EQ(s.world.surfaceWidth(), 3 * s.world.roomWidth());
    EXPECT_EQ(s.world.surfaceHeight(), 3 * s.world.roomHeight());
    EXPECT_EQ(s.window.width(), 6 * 96); // six times the surface before the resize
    EXPECT_EQ(s.g().pixels, 3);
    EXPECT_EQ(s.g().sfxVolume, 1);
    EXPECT_EQ(s.g().musicVolume, 0.8);
    EXPECT_EQ(s.g().forceTutorial, 1);
}

TEST(StartupInit, PixelCycleGrowsTheWindowBySixTimesTheOldSurface) {
    Started s;
    s.run(5);
    const int w = s.world.surfaceWidth(), h = s.world.surfaceHeight();
    struct Step {
        double pixels;
        int windowTimes;
    };
    // Each row depends on the one before it, since the window is sized from the surface as it
    // stood before the refresh. Scale 2 gives 6 * 1 = 6, scale 3 gives 6 * 2 = 12, and going back
    // to 1 gives 6 * 3 = 18.
    for (Step st : {Step{2, 6}, Step{3, 12}, Step{1, 18}}) {
        s.g().pixels = st.pixels;
        s.init().timers[Init::DisplayRefresh] = 1; // the pixel-scale button's display refresh
        s.run(1);
        EXPECT_EQ(s.window.width(), st.windowTimes * w) << st.pixels;
        EXPECT_EQ(s.window.height(), st.windowTimes * h) << st.pixels;
        EXPECT_EQ(s.world.surfaceWidth(), int(st.pixels) * w);
        EXPECT_EQ(s.world.surfaceHeight(), int(st.pixels) * h);
    }
}

TEST(StartupInit, FullscreenLeavesTheWindowSizeAlone) {
    HeadlessRig rig;
    rig.storage.write(kSettingsFile, "[Settings]\nfullscreen=1\npixels=2\n");
    // A size that is no multiple of the surface, so a resize during start-up would show.
    rig.window.setSize(100, 50);
    startGame(rig.world);
    EXPECT_TRUE(rig.window.fullscreen);
    rig.run(5);
    EXPECT_EQ(rig.window.width(), 100);
    EXPECT_EQ(rig.window.height(), 50);
    EXPECT_EQ(rig.world.surfaceWidth(), 2 * 96);
    // The window-mode button switches back and arms the refresh; re-centring follows 30 steps on.
    globals(rig.world).fullscreen = 0;
    rig.world.first<Init>()->timers[Init::DisplayRefresh] = 5;
    rig.run(5);
    EXPECT_EQ(rig.window.width(), 6 * 2 * 96);
    const int centred = rig.window.centred;
    rig.run(28);
    EXPECT_EQ(rig.window.centred, centred);
    rig.run(2);
    EXPECT_EQ(rig.window.centred, centred + 1);
}

TEST(StartupInit, BadFilesStartWithDefaultsAndKeepThePowerupFile) {
    const std::string badPowerups = "{\"unlocked\": [true, false], \"enabled\": [";
    // The explicit length keeps the zero byte inside the string; without it the text would end
    // after two bytes.
    Started s(Files{{"Ping.pong", std::string("\x01\xFF\x00garbage\n[Settings\npixels=\xE2", 21)},
                    {"Bing.bong", badPowerups}});
    EXPECT_EQ(s.world.stepLog().size(), 2u); // one line per file
    EXPECT_EQ(s.g().pixels, 1);
    EXPECT_EQ(s.g().sfxVolume, 1);
    EXPECT_EQ(s.g().struct_powerups.name, PowerupCatalogue::builtIn().name);
    EXPECT_EQ(s.storage.read("Bing.bong.bad"), badPowerups);
    s.run(5);
    EXPECT_EQ(s.world.roomName(), "title");
    EXPECT_EQ(s.world.surfaceWidth(), 96);
}

TEST(StartupInit, DestroyingInitEndsTheProgram) {
    Started s;
    s.run(1);
    // The message is in the log as soon as remove() returns, while the end of the world is looked
    // for one step later.
    s.init().remove();
    EXPECT_EQ(s.world.stepLog().back(), "Init object got killed??");
    s.run(1);
    EXPECT_TRUE(s.world.ended());
}

} // namespace
