/*
 * Drives the title room step by step and checks what its buttons show, do and save. A TitleRig
 * stops right after the room is entered, when the labels still hold their placeholders; two steps
 * later the button timers replace them from the globals. A test that wants another starting value
 * therefore sets the global before calling refresh(). The buttons lie on three pages side by side,
 * so an options button is clicked only after toOptionsPage() has slid its page into view. Saves
 * run on a timer after the press, so the settings file is checked only after further steps.
 */
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "level/jukebox.h"
#include "screens/labels.h"
#include "screens/ui_button.h"
#include "screens_rig.h"
#include "startup/saved_state.h"

#include <map>
#include <vector>

namespace {

// The title room, just entered; its label refresh is two steps away.
struct TitleRig : ScreensRig {
    TitleRig() { runUntilRoom("title"); }
    void refresh() { run(2); }
    void toOptionsPage() { clickButton(ButtonId::Options); }
};

TEST(TitleScreen, LabelsBeforeAndAfterTheRefresh) {
    TitleRig rig;
    // The checks come before the step, so pass 0 sees the room as entered and pass 1 sees it one
    // step later. Both must find the placeholders, which pins the refresh to the second step and
    // no earlier.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(rig.button(ButtonId::SfxVolume)->buttonText, "[spr_icon_sfx] SFX");
        EXPECT_EQ(rig.button(ButtonId::MusicVolume)->buttonText, "[spr_icon_music] Music");
        EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, "null");
        EXPECT_EQ(rig.button(ButtonId::WindowMode)->buttonText, "Window"); // the window's actual mode
        EXPECT_TRUE(rig.button(ButtonId::WindowMode)->visible);
        rig.run(1);
        if (step == 0) {
            EXPECT_EQ(rig.soundsNamed("snd_select"), 0);
        }
    }
    // The second step's timers have run the refresh.
    EXPECT_EQ(rig.button(ButtonId::SfxVolume)->buttonText, "[spr_icon_sfx_high] SFX");
    EXPECT_EQ(rig.button(ButtonId::MusicVolume)->buttonText, "[spr_icon_music_high] Music");
    EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, "1x Pixels");
    EXPECT_EQ(rig.button(ButtonId::WindowMode)->buttonText, "Window");
    EXPECT_FALSE(rig.button(ButtonId::WindowMode)->visible);
    // The refresh makes this sound by itself, as nothing has been clicked yet.
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    // The pixel-scale button's options save follows one step later.
    EXPECT_FALSE(rig.settingsOnDisk().has("Settings", "pixels"));
    // The save timer stands at 1 after the refresh, so this single step runs it out and writes the
    // file.
    rig.run(1);
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "pixels"), 1.0);
    EXPECT_TRUE(rig.storage.exists(kPowerupFile));
}

TEST(TitleScreen, PlacementsAndPages) {
    TitleRig rig;
    int buttons = 0, tiles = 0;
    rig.world.forEach<UiButton>([&](UiButton& b) {
        ++buttons;
        // The comparison adds 1 for a tile and 0 for any other button. The 25 buttons are 12 tiles
        // sharing one id plus the 13 other ids listed in the page checks below.
        tiles += b.button_id == ButtonId::PowerupTile;
    });
    EXPECT_EQ(buttons, 25);
    EXPECT_EQ(tiles, 12);
    EXPECT_EQ(rig.world.count<UiText>(), 1);
    EXPECT_EQ(rig.world.count<NameLabel>(), 1);
    EXPECT_EQ(rig.world.count<DescriptionLabel>(), 1);
    EXPECT_EQ(rig.world.count<CurrencyLabel>(), 1);
    EXPECT_EQ(rig.world.count<Jukebox>(), 1);
    EXPECT_EQ(rig.world.first<CurrencyLabel>()->depth, 90);
    // Each page is one room width: main page in view, options to its right, the shop to its left.
    auto page = [](const Entity& e) { return e.x < 0 ? -1 : e.x >= 96 ? 1 : 0; };
    // Options stands at x 48 and so gives page 0; 48 + 96 = 144 would give 1 and 48 - 96 = -48
    // would give -1. An x of exactly 96 already counts as the options page.
    for (int id : {ButtonId::Play, ButtonId::Options, ButtonId::Quit, ButtonId::Tutorial, ButtonId::Powerups})
        EXPECT_EQ(page(*rig.button(id)), 0) << id;
    for (int id : {ButtonId::SfxVolume, ButtonId::MusicVolume, ButtonId::PixelScale, ButtonId::WindowMode,
                   ButtonId::Back})
        EXPECT_EQ(page(*rig.button(id)), 1) << id;
    for (int id : {ButtonId::PowerupTile, ButtonId::ShopBack, ButtonId::Buy, ButtonId::OnOff})
        EXPECT_EQ(page(*rig.button(id)), -1) << id;
    EXPECT_EQ(page(*rig.world.first<NameLabel>()), -1);
    EXPECT_EQ(page(*rig.world.first<CurrencyLabel>()), -1);
}

// The refresh leaves both buttons on their high label, so the first click leads to the middle
// preset and the fourth comes back to high. For the effects that is 0.5, 0.15, 0 and 1.
TEST(TitleScreen, VolumeButtonsStepThroughTheirPresets) {
    struct Step {
        const char* label;
        double volume;
    };
    struct Case {
        int button;
        // A pointer to member lets one loop read either volume, through rig.g().*c.volume.
        double Globals::*volume;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {ButtonId::SfxVolume,
         &Globals::sfxVolume,
         {{"[spr_icon_sfx] SFX", 0.5},
          {"[spr_icon_sfx_low] SFX", 0.15},
          {"[spr_icon_sfx_off] SFX", 0},
          {"[spr_icon_sfx_high] SFX", 1}}},
        {ButtonId::MusicVolume,
         &Globals::musicVolume,
         {{"[spr_icon_music] Music", 0.4},
          {"[spr_icon_music_low] Music", 0.1},
          {"[spr_icon_music_off] Music", 0},
          {"[spr_icon_music_high] Music", 0.8}}},
    };
    for (const Case& c : cases) {
        // A new rig for each button keeps the volume changed by the first case out of the second.
        TitleRig rig;
        rig.refresh();
        rig.toOptionsPage();
        // The handle is taken once, before any click. If a volume change stopped the song and
        // started another, this handle would no longer be playing and the checks below would fail.
        const SoundHandle song = rig.world.first<Jukebox>()->songCurrent;
        ASSERT_TRUE(rig.audio.isPlaying(song));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.label);
            rig.clickButton(c.button);
            EXPECT_EQ(rig.button(c.button)->buttonText, step.label);
            EXPECT_EQ(rig.g().*c.volume, step.volume);
            // The count is 1 after each of the four clicks, so it does not add up over the test.
            EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
            // The save is still pending here and falls due one step later.
            EXPECT_EQ(rig.button(c.button)->timers[UiButton::DelayedSave], 1);
            // The select sound is heard at the new effects volume, the song (silenced at 0, never
            // restarted) at the new music volume.
            ASSERT_NE(rig.sound("snd_select"), nullptr);
            // At volume 0 the sound is still started, only with gain 0. In the music case the
            // effects volume is untouched, so the gain stays at its earlier value.
            EXPECT_EQ(rig.sound("snd_select")->gain, rig.g().sfxVolume);
            EXPECT_TRUE(rig.audio.isPlaying(song));
            EXPECT_EQ(rig.audio.gainOf(song), rig.g().musicVolume);
        }
    }
}

TEST(TitleScreen, VolumeMatchingNoStepGoesToLow) {
    TitleRig rig;
    // 0.3 and 0.25 equal none of the presets in the test above. They must be set before the
    // refresh, which then leaves the plain icons in place, the same labels the middle presets use.
    rig.g().sfxVolume = 0.3;
    rig.g().musicVolume = 0.25;
    rig.refresh();
    EXPECT_EQ(rig.button(ButtonId::SfxVolume)->buttonText, "[spr_icon_sfx] SFX");
    EXPECT_EQ(rig.button(ButtonId::MusicVolume)->buttonText, "[spr_icon_music] Music");
    rig.toOptionsPage();
    rig.clickButton(ButtonId::SfxVolume);
    rig.clickButton(ButtonId::MusicVolume);
    EXPECT_EQ(rig.g().sfxVolume, 0.15);
    EXPECT_EQ(rig.g().musicVolume, 0.1);
    EXPECT_EQ(rig.button(ButtonId::SfxVolume)->buttonText, "[spr_icon_sfx_low] SFX");
    EXPECT_EQ(rig.button(ButtonId::MusicVolume)->buttonText, "[spr_icon_music_low] Music");
}

TEST(TitleScreen, PageSlideClosesEveryGateForThatPress) {
    TitleRig rig;
    rig.refresh();
    // Positions are kept by entity id, so each element is later compared with its own starting
    // place, whatever the order of the visit.
    std::map<EntityId, double> before;
    rig.world.forEachCategory(Category::UiElement, [&](Entity& e) { before[e.id()] = e.x; });

    // Options slides the pixel-scale button under the pointer; it must not take the same press.
    rig.clickButton(ButtonId::Options);
    // One sound means that one button acted. Had the pixel-scale button taken the press too,
    // pixels would have gone from 1 to 2.
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    EXPECT_EQ(rig.g().pixels, 1);
    EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, "1x Pixels");
    rig.world.forEachCategory(Category::UiElement,
                              [&](Entity& e) { EXPECT_EQ(e.x, before[e.id()] - 96) << e.kindName(); });
    // The gates are open again for the next press.
    EXPECT_TRUE(rig.button(ButtonId::PixelScale)->acceptInputs);

    // Back slides Quit under the pointer; the program goes on.
    rig.clickButton(ButtonId::Back);
    EXPECT_FALSE(rig.world.ended());
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    // The slide back must undo the first exactly: x - 96 + 96 gives the starting x again.
    rig.world.forEachCategory(Category::UiElement, [&](Entity& e) { EXPECT_EQ(e.x, before[e.id()]); });

    // The next press on the same place acts normally.
    rig.clickButton(ButtonId::Quit);
    EXPECT_TRUE(rig.world.ended());
}

TEST(TitleScreen, ClosedGateIgnoresAPress) {
    TitleRig rig;
    rig.refresh();
    UiButton* options = rig.button(ButtonId::Options);
    options->acceptInputs = false;
    const std::size_t soundsBefore = rig.audio.started().size();
    // The handler is called directly, so only acceptInputs can stop the press. An accepted press
    // would have slid the button from 48 to -48 and played a sound.
    options->onPointerPress();
    EXPECT_EQ(options->x, 48);
    EXPECT_EQ(rig.audio.started().size(), soundsBefore);
}

TEST(TitleScreen, HiddenWindowButtonStillTakesPresses) {
    TitleRig rig;
    rig.refresh();
    rig.toOptionsPage();
    UiButton* window = rig.button(ButtonId::WindowMode);
    ASSERT_FALSE(window->visible);
    rig.pointer(window->x, window->y);
    rig.run(1);
    // Frame 1 marks the pointer being over the button; it falls back to 0 once the pointer has
    // moved away to the corner.
    EXPECT_EQ(window->frame, 1); // the pointer still enters it
    rig.clickButton(ButtonId::WindowMode);
    EXPECT_EQ(window->buttonText, "Full");
    EXPECT_EQ(rig.g().fullscreen, 1);
    EXPECT_TRUE(rig.window.fullscreen);
    // The window button waits 5 steps before its save, where the volume and pixel-scale buttons
    // wait 1.
    EXPECT_EQ(window->timers[UiButton::DelayedSave], 5);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    rig.clickButton(ButtonId::WindowMode);
    EXPECT_EQ(window->buttonText, "Window");
    EXPECT_EQ(rig.g().fullscreen, 0);
    EXPECT_FALSE(rig.window.fullscreen);
    rig.pointer(0, 0);
    rig.run(1);
    EXPECT_EQ(window->frame, 0);
}

// 4 has a label although clicking never leads to it, while 0 and 7 match no label and leave
// "null". The sound and the pending save come in every case, matched or not.
TEST(TitleScreen, PixelScaleLabels) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1, "1x Pixels"}, {2, "2x Pixels"}, {3, "3x Pixels"}, {4, "4x Pixels"}, {0, "null"}, {7, "null"}};
    for (const auto& [pixels, label] : cases) {
        SCOPED_TRACE(pixels);
        TitleRig rig;
        rig.g().pixels = pixels;
        rig.refresh();
        EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, label);
        EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
        EXPECT_EQ(rig.button(ButtonId::PixelScale)->timers[UiButton::DelayedSave], 1);
    }
}

TEST(TitleScreen, PixelScaleCyclesAndRefreshesTheDisplay) {
    TitleRig rig;
    rig.refresh();
    rig.toOptionsPage();
    // The scale starts at 1, so three clicks go through 2 and 3 and wrap round to 1.
    for (int expected : {2, 3, 1}) {
        rig.clickButton(ButtonId::PixelScale);
        EXPECT_EQ(rig.g().pixels, expected);
        EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, std::to_string(expected) + "x Pixels");
        EXPECT_EQ(rig.button(ButtonId::PixelScale)->timers[UiButton::DelayedSave],
                  1); // the options save, as any option
        rig.run(1);   // Init's display refresh
        // The surface is the 96 by 160 room times the scale: at 2 it is 192 by 320.
        EXPECT_EQ(rig.world.surfaceWidth(), 96 * expected);
        EXPECT_EQ(rig.world.surfaceHeight(), 160 * expected);
    }
}

// A scale of 4 has no successor in the cycle, so the click sounds as usual but changes neither
// value nor label.
TEST(TitleScreen, PixelScaleOutsideTheCycleStays) {
    TitleRig rig;
    rig.g().pixels = 4;
    rig.refresh();
    rig.toOptionsPage();
    rig.clickButton(ButtonId::PixelScale);
    EXPECT_EQ(rig.button(ButtonId::PixelScale)->buttonText, "4x Pixels");
    EXPECT_EQ(rig.g().pixels, 4);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
}

// Only the options save writes "pixels": a scale chosen just before Quit must still be saved.
TEST(TitleScreen, ScaleChangedThenQuitIsWritten) {
    TitleRig rig;
    // Waiting for this first save puts a known 1 in the file, so the 2 found at the end can only
    // come from the click that follows.
    rig.run(3); // refresh and its options save
    ASSERT_EQ(rig.settingsOnDisk().real("Settings", "pixels"), 1.0);
    rig.toOptionsPage();
    rig.clickButton(ButtonId::PixelScale);
    // Quit is on the main page, so the options page has to be slid away before it can be clicked.
    rig.clickButton(ButtonId::Back);
    rig.clickButton(ButtonId::Quit);
    ASSERT_TRUE(rig.world.ended());
    EXPECT_EQ(rig.g().pixels, 2);
    const IniFile ini = rig.settingsOnDisk();
    EXPECT_EQ(ini.real("Settings", "pixels"), 2.0);
    EXPECT_TRUE(ini.has("Settings", "highscore")); // Init's room-end save did run
}

// Play follows the forceTutorial flag, while the Tutorial button leads to the tutorial with either
// value. Choosing a room leaves the flag as it was; turning the tutorial's pages is what clears
// it.
TEST(TitleScreen, PlayAndTutorialButtonsChooseTheRoom) {
    struct Case {
        int button;
        double forceTutorial;
        const char* room;
    };
    for (const Case& c : {Case{ButtonId::Play, 1, "tutorial"}, Case{ButtonId::Play, 0, "game"},
                          Case{ButtonId::Tutorial, 0, "tutorial"}, Case{ButtonId::Tutorial, 1, "tutorial"}}) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.forceTutorial));
        TitleRig rig;
        rig.refresh();
        rig.g().forceTutorial = c.forceTutorial;
        rig.clickButton(c.button);
        EXPECT_EQ(rig.world.roomName(), c.room);
        EXPECT_EQ(rig.g().forceTutorial, c.forceTutorial);
    }
}

} // namespace
