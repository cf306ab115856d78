// The game's saves under a power cut at every one of their file operations: the next start
// reads each file as it was before the save or as the save left it, and the currency and the
// powerups never disagree.
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/power_cut_disk.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game_rig.h"
#include "screens/screens_rig.h"
#include "screens/ui_button.h"
#include "startup/saved_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace {
using namespace startup_test;

// What the next start takes from the files.
struct Saved {
    double sfxVolume, musicVolume, forceTutorial, fullscreen, pixels, currency, beatZone1, highscore;
    PowerupCatalogue powerups;
    // Decides what counts as the old or the new state. A new field has to be added here and in
    // savedOf, or a cut that loses it goes unnoticed.
    bool operator==(const Saved& o) const {
        return sfxVolume == o.sfxVolume && musicVolume == o.musicVolume && forceTutorial == o.forceTutorial &&
               fullscreen == o.fullscreen && pixels == o.pixels && currency == o.currency &&
               beatZone1 == o.beatZone1 && highscore == o.highscore &&
               powerups.unlocked == o.powerups.unlocked && powerups.enabled == o.powerups.enabled &&
               powerups.name == o.powerups.name;
    }
};

// Filled by position: eight doubles in a row, so two swapped values would still compile.
Saved savedOf(const Globals& g) {
    return Saved{g.sfxVolume, g.musicVolume, g.forceTutorial, g.fullscreen,     g.pixels,
                 g.currency,  g.beatZone1,   g.highscore,     g.struct_powerups};
}

Saved start(DiskWorld& d) {
    d.load();
    return savedOf(d.g());
}
// For a world that lives only for this call. The result holds copies, so it outlasts the world.
Saved start(DiskWorld&& d) { return start(d); }

// One kind of save: edit changes the Globals in memory, save writes them out. The edit must touch
// something Saved compares, or old and new could not be told apart.
struct Change {
    const char* what;
    std::function<void(Globals&)> edit;
    std::function<void(World&)> save;
};
} // namespace

TEST(StartupPowerCut, EverySaveLeavesTheOldOrTheNewStateOfBothFiles) {
    GameRig rig;
    // The state on disk before the save: as an earlier session of the game left it.
    PowerCutDisk before;
    {
        DiskWorld d(rig, before);
        start(d);
        d.g().currency = 50;
        d.g().highscore = 4;
        d.g().struct_powerups.unlocked[2] = true;
        // Two saves, because optionsSave leaves the high score in the file alone; the room-end
        // save is what stores the 4.
        saveRoomEnd(d.world);
        optionsSave(d.world);
    }
    const Change changes[] = {
        {"a purchase",
         [](Globals& g) {
             g.currency -= 40;
             g.struct_powerups.unlocked[1] = g.struct_powerups.enabled[1] = true;
         },
         optionsSave},
        {"an on-off switch", [](Globals& g) { g.struct_powerups.enabled[0] = false; }, optionsSave},
        {"an options save",
         [](Globals& g) {
             g.sfxVolume = 0.15;
             g.pixels = 3;
         },
         optionsSave},
        {"a room-end save",
         [](Globals& g) {
             g.currency += 25;
             g.highscore = 9;
             g.beatZone1 = 1;
         },
         saveRoomEnd},
        {"a room end with a purchase not yet saved",
         [](Globals& g) {
             // 50 - 10 = 40. The room end has to store the powerup along with the currency: 40
             // without powerup 5 would match neither state.
             g.currency -= 10;
             g.struct_powerups.unlocked[5] = g.struct_powerups.enabled[5] = true;
         },
         saveRoomEnd},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Plays one session on the given disk and returns what the game held in memory after the
        // save, so the files are later measured against the game and not against themselves.
        const auto run = [&](PowerCutDisk& disk) {
            DiskWorld d(rig, disk);
            start(d);
            c.edit(d.g());
            c.save(d.world);
            return savedOf(d.g());
        };
        // A run without a cut comes first; it yields the new state and the number of operations
        // the loop below has to cut at.
        auto whole = before.restarted(0);
        const Saved fresh = run(*whole);
        const long operations = whole->operations();
        ASSERT_GT(operations, 0);
        const Saved old = [&] {
            auto d = before.restarted(0);
            return start(DiskWorld(rig, *d));
        }();
        ASSERT_FALSE(old == fresh);
        int sawOld = 0, sawNew = 0;
        // Both ends belong to the range: 0 cuts before any operation counts, and the last round
        // lets them all through but may still lose unsynced changes.
        for (long k = 0; k <= operations; ++k) {
            auto disk = before.restarted(0);
            disk->cutAfter(k);
            run(*disk);
            // What was not synced at the cut may or may not have survived, so every count is
            // tried: 0 loses all of it, the last round keeps all of it.
            for (std::size_t kept = 0; kept <= disk->unsyncedChanges(); ++kept) {
                auto up = disk->restarted(kept);
                const Saved next = start(DiskWorld(rig, *up));
                const bool isOld = next == old, isNew = next == fresh;
                EXPECT_TRUE(isOld || isNew)
                    << "cut after " << k << " of " << operations << ", kept " << kept << ": currency "
                    << next.currency << ", highscore " << next.highscore;
                sawOld += isOld, sawNew += isNew;
            }
        }
        // Both states must turn up; otherwise the cuts had no effect and the check above proved
        // nothing.
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }
}

// The purchase's own save writes the lower currency with the bought powerup, five steps
// after the press, without waiting for the room to end.
TEST(StartupPowerCut, APurchaseIsSavedWithItsPrice) {
    ScreensRig rig;
    rig.runUntilRoom("title");
    rig.g().currency = 45;
    rig.run(3); // the title room's own options save
    rig.clickButton(ButtonId::Powerups);
    UiButton* ghost = nullptr;
    rig.world.forEach<UiButton>([&](UiButton& b) {
        // Tile 1 stands for entry 1 of the catalogue, the same index that is checked in the saved
        // "unlocked" list at the end.
        if (b.button_id == ButtonId::PowerupTile && b.powerupID == 1) ghost = &b;
    });
    ASSERT_NE(ghost, nullptr);
    rig.click(ghost->x, ghost->y); // Ghostballs, 40
    rig.clickButton(ButtonId::Buy);
    ASSERT_EQ(rig.g().currency, 5);
    rig.run(5);
    // Flushed and then read through a second storage on the same folder, so the checks see the
    // files and not something the rig's storage still holds.
    rig.storage.flush();
    FolderStorage disk(rig.dataDir);
    const IniFile settings = IniFile::parse(disk.read(kSettingsFile).value_or(""));
    EXPECT_EQ(settings.real("Settings", "currency"), 5);
    const std::string powerups = disk.read(kPowerupFile).value_or("");
    // The JSON ends at a zero byte, which the parser would reject, so the text is cut there first.
    EXPECT_TRUE(nlohmann::json::parse(powerups.substr(0, powerups.find('\0')))["unlocked"][1].get<bool>());
}
