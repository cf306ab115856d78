/*
 * Walks through the tutorial pages by clicking and checks the page shown, the sounds, the next
 * room and the forceTutorial flag both in memory and on disk. A click on any page but the last
 * turns it and writes the flag as 0; a click on the last page starts the game and leaves the flag
 * alone. TutorialRig arrives through Play, and the last test comes in through the Tutorial button
 * instead.
 */
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/globals.h"
#include "screens/tutorial.h"
#include "screens/ui_button.h"
#include "screens_rig.h"
#include "startup/saved_state.h"

namespace {

// The tutorial room, entered through Play on a first start.
struct TutorialRig : ScreensRig {
    TutorialRig() {
        runUntilRoom("title");
        clickButton(ButtonId::Play);
        runUntilRoom("tutorial");
    }
    // The result is dereferenced unchecked, so call this only while a Tutorial is in the world.
    Tutorial& tutorial() { return *world.first<Tutorial>(); }
    // Puts a marker value in the settings file, to see whether the next step writes the flag.
    void markFlagOnDisk(double value) {
        // The whole file is read, changed in one key and written back, so the other settings
        // survive.
        IniFile ini = settingsOnDisk();
        ini.setReal("Settings", "forceTutorial", value);
        storage.write(kSettingsFile, ini.serialize());
    }
};

TEST(TutorialScreen, EveryTurnButTheLastWritesTheFlag) {
    TutorialRig rig;
    Tutorial& t = rig.tutorial();
    // The count comes from the sprite, so the test follows the artwork. With three pages, two
    // clicks turn and the third starts the game.
    const int pages = t.frameCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(t.frame, 0);
    EXPECT_EQ(t.frameSpeed, 0);
    EXPECT_EQ(rig.g().forceTutorial, 1);
    for (int page = 1; page < pages; ++page) {
        SCOPED_TRACE(page);
        // 7 is neither flag value, so a 0 on disk afterwards proves that this very click wrote it.
        // Without the marker, the 0 from the first turn would satisfy all later checks.
        rig.markFlagOnDisk(7);
        rig.click(2, 2); // anywhere
        EXPECT_EQ(t.frame, page);
        EXPECT_EQ(rig.g().forceTutorial, 0);
        EXPECT_EQ(rig.settingsOnDisk().real("Settings", "forceTutorial"), 0.0);
        EXPECT_EQ(rig.soundsNamed("snd_blip"), 1);
        EXPECT_EQ(rig.soundsNamed("snd_select"), 0);
        EXPECT_EQ(rig.world.roomName(), "tutorial");
    }
    rig.click(90, 150);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    EXPECT_EQ(rig.soundsNamed("snd_blip"), 0);
    EXPECT_EQ(rig.world.roomName(), "game");
}

TEST(TutorialScreen, OnePageGoesStraightToPlayAndKeepsTheFlag) {
    TutorialRig rig;
    Sprite page;
    page.name = "spr_screens_one_page";
    page.width = 96;
    page.height = 160;
    page.sheet.width = 96;
    page.sheet.height = 160;
    // Four bytes a pixel, all 255, make a fully opaque white page.
    page.sheet.rgba.assign(std::size_t(96 * 160 * 4), 255);
    buildSpriteMasks(page);
    // The sprite is moved into the assets and the tutorial points at the one stored there, since
    // the local one is left moved-from.
    rig.tutorial().sprite = &rig.assets->addSprite(std::move(page));
    rig.click(48, 80);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    EXPECT_EQ(rig.world.roomName(), "game");
    EXPECT_EQ(rig.g().forceTutorial, 1);
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "forceTutorial"), 1.0);
}

TEST(TutorialScreen, EnteredThroughTheTutorialButtonWithTheFlagCleared) {
    ScreensRig rig;
    rig.runUntilRoom("title");
    rig.g().forceTutorial = 0;
    rig.clickButton(ButtonId::Tutorial);
    rig.runUntilRoom("tutorial");
    rig.click(10, 10);
    EXPECT_EQ(rig.g().forceTutorial, 0);
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "forceTutorial"), 0.0);
}

} // namespace
