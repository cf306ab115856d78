/*
 * Checks both save files in both directions: what the loaders put into the Globals for good, odd
 * and damaged files, and which bytes the savers leave behind. A typical test writes raw text to a
 * rig's storage, loads it, compares the Globals and the number of log lines, then saves and reads
 * the file again. The order matters, because a save builds on what the load read and on whether it
 * could read at all. Failing reads are tested with a DiskWorld on a PowerCutDisk, which can be
 * told to fail.
 */
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/power_cut_disk.h"
#include "engine/save_notice.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game_rig.h"
#include "startup/saved_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
using namespace startup_test;

// The order is part of the check: a room-end save adds its keys in this order, after those already
// in the file. "pixels" is not among them.
const std::vector<std::string> kRoomEndKeys = {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen",
                                               "currency",  "beatZone1",   "beatZone2",     "beatZone3",
                                               "beatZone4", "beatZone5",   "beatZone6",     "highscore"};

// Key names of an INI text in file order.
std::vector<std::string> keysInOrder(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) {
            // Only the spaces before the '=' are trimmed, so "pixels = 2" gives "pixels" while a
            // space inside a key would stay.
            std::string key = line.substr(0, eq);
            while (!key.empty() && key.back() == ' ') key.pop_back();
            keys.push_back(key);
        }
    return keys;
}

// A missing file gives a marker text, so it cannot pass for an empty file and a failed comparison
// prints something readable.
std::string fileText(GameRig& rig, std::string_view name) {
    return rig.storage.read(name).value_or("<missing>");
}
// Parses the file anew at each call, so it shows what the latest save left and not what the
// Globals hold.
IniFile settingsOnDisk(GameRig& rig) { return IniFile::parse(fileText(rig, kSettingsFile)); }

// Compares with freshly made Globals, so a changed default needs no edit here. The pointers in the
// list must all be to members of one type for the loop to compile.
void expectDefaultSettings(const Globals& g) {
    const Globals fresh;
    for (auto field : {&Globals::sfxVolume, &Globals::musicVolume, &Globals::forceTutorial,
                       &Globals::fullscreen, &Globals::pixels, &Globals::currency, &Globals::beatZone1,
                       &Globals::beatZone6, &Globals::highscore})
        EXPECT_EQ(g.*field, fresh.*field);
}

// Compares list by list, so a failure names the list that differs.
void expectBuiltInCatalogue(const Globals& g) {
    const PowerupCatalogue b = PowerupCatalogue::builtIn();
    EXPECT_EQ(g.struct_powerups.name, b.name);
    EXPECT_EQ(g.struct_powerups.description, b.description);
    EXPECT_EQ(g.struct_powerups.unlocked, b.unlocked);
    EXPECT_EQ(g.struct_powerups.enabled, b.enabled);
}

// The powerup file as the game writes it: compact JSON, its members in this order, the text as
// it is (no \u escapes), then one zero byte. This one holds the built-in catalogue...
const std::string kBuiltInPowerupFile =
    std::string(R"({"unlocked":[true,false,false,false,false,false,false,false,false,false,false,false],)"
                R"("enabled":[true,false,false,false,false,false,false,false,false,false,false,false],)"
                R"("name":["Plus","Ghostballs","Guard","Fireball","Magnet","Slowmo","Glue","Bubble",)"
                R"("Boomerang","Assist","Bigger","Reflect"],)"
                R"("description":["Paddle size way up.","Spawns 2 ghost balls.","Protects ball from falls.",)"
                R"("Burn through enemies.","Attracted to targets.","Slows time.","Balls stick to paddle.",)"
                R"("Protective bubble shield.","Always comes back.","Preview ball direction.",)"
                R"("Ball size + dmg up.","Reflect hazards."]})") +
    '\0';
// ...and this one oddCatalogue() below (each "\xC3\xA9" is an e with an acute accent).
const std::string kOddPowerupFile =
    std::string(
        R"({"unlocked":[true,false,true,false,true,false,true,false,true,false,true,false],)"
        R"("enabled":[true,false,false,false,true,false,false,false,true,false,false,false],)"
        "\"name\":[\"Thing 0 \xC3\xA9\",\"Thing 1 \xC3\xA9\",\"Thing 2 \xC3\xA9\",\"Thing 3 \xC3\xA9\","
        "\"Thing 4 \xC3\xA9\",\"Thing 5 \xC3\xA9\",\"Thing 6 \xC3\xA9\",\"Thing 7 \xC3\xA9\","
        "\"Thing 8 \xC3\xA9\",\"Thing 9 \xC3\xA9\",\"Thing 10 \xC3\xA9\",\"Thing 11 \xC3\xA9\"],"
        R"("description":["Does \"0\"","Does \"1\"","Does \"2\"","Does \"3\"","Does \"4\"",)"
        R"("Does \"5\"","Does \"6\"","Does \"7\"","Does \"8\"","Does \"9\"","Does \"10\"",)"
        R"("Does \"11\""]})") +
    '\0';

// Must agree with kOddPowerupFile entry by entry. Even entries are unlocked and every fourth is
// enabled, so entry 2 is unlocked but off and a mix-up of the two lists shows. The accent has to
// be written as it is, while the quotes have to be escaped for the JSON to stay valid.
PowerupCatalogue oddCatalogue() {
    PowerupCatalogue c;
    for (std::size_t i = 0; i < 12; ++i) {
        c.name[i] = "Thing " + std::to_string(i) + " \xC3\xA9";
        c.description[i] = "Does \"" + std::to_string(i) + "\"";
        c.unlocked[i] = i % 2 == 0;
        c.enabled[i] = i % 4 == 0;
    }
    return c;
}

TEST(StartupSavedState, WritersKeepOtherKeysAndRealsReadBackExactly) {
    GameRig rig;
    // A key the game does not know. It must survive the saves and keep its place ahead of the
    // added ones.
    rig.storage.write(kSettingsFile, "[Settings]\nmystery=4\n");
    Globals& g = rig.g();
    g.currency = 7;
    // Neither 0.15 nor 0.1 has an exact binary form, so the exact comparisons below would catch a
    // writer that rounds too far.
    g.sfxVolume = 0.15;
    g.musicVolume = 0.1;
    saveRoomEnd(rig.world);
    std::vector<std::string> expected = {"mystery"};
    expected.insert(expected.end(), kRoomEndKeys.begin(), kRoomEndKeys.end());
    EXPECT_EQ(keysInOrder(fileText(rig, kSettingsFile)), expected);

    // The options save adds "pixels", writes the currency with the catalogue, and leaves the
    // rest as the file held it.
    g.currency = 99;
    g.pixels = 2;
    // Changed in memory only: the options save must leave the file's high score at the 0 written
    // by the room-end save.
    g.highscore = 5;
    optionsSave(rig.world);
    IniFile ini = settingsOnDisk(rig);
    EXPECT_EQ(ini.real("Settings", "pixels"), 2);
    EXPECT_EQ(ini.real("Settings", "currency"), 99);
    EXPECT_EQ(ini.real("Settings", "highscore"), 0);
    EXPECT_EQ(ini.real("Settings", "mystery"), 4);
    EXPECT_EQ(ini.real("Settings", "sfxVolume"), 0.15);
    EXPECT_EQ(ini.real("Settings", "musicVolume"), 0.1);

    // Single-key writers (game over's high score, the tutorial's flag).
    g.highscore = 1.0 / 3;
    g.forceTutorial = 0;
    // Not named in the call below, so the file must keep the 99 from the options save.
    g.currency = 12345678.125;
    saveSettingsKeys(rig.world, {"highscore", "forceTutorial"});
    // A second world gets nothing but the text of the file, so its values cannot come from the
    // first world's memory.
    GameRig reader;
    reader.storage.write(kSettingsFile, fileText(rig, kSettingsFile));
    loadSettings(reader.world);
    // An exact comparison: 1/3 comes back as the same double only if enough digits were written,
    // and six would not do.
    EXPECT_EQ(reader.g().highscore, 1.0 / 3);
    EXPECT_EQ(reader.g().forceTutorial, 0);
    EXPECT_EQ(reader.g().currency, 99);
    EXPECT_EQ(reader.g().sfxVolume, 0.15);
    EXPECT_EQ(reader.g().pixels, 2);
    EXPECT_TRUE(reader.world.stepLog().empty());
}

TEST(StartupSavedState, PowerupFileIsJsonThenOneZeroByte) {
    GameRig rig;
    rig.g().struct_powerups.unlocked[3] = true;
    optionsSave(rig.world);
    const std::string bytes = fileText(rig, kPowerupFile);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0');
    // The first zero byte is also the last byte, so there is exactly one.
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1);
    const nlohmann::json j = nlohmann::json::parse(bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(j.size(), 4u);
    EXPECT_EQ(j["name"][0], "Plus");
    EXPECT_EQ(j["unlocked"][3], true);
    // Unlocking does not switch a powerup on; the two flags are stored apart.
    EXPECT_EQ(j["enabled"][3], false);
    EXPECT_EQ(j["description"][11], "Reflect hazards.");
}

TEST(StartupSavedState, PowerupFileReplacesTheCatalogueAndWritesBackUnchanged) {
    const PowerupCatalogue odd = oddCatalogue();
    const std::string& exact = kOddPowerupFile;
    // The sorted form begins with "description", where the game's own file begins with "unlocked",
    // so a reader relying on position would fail.
    nlohmann::json reordered = nlohmann::json::parse(exact.substr(0, exact.size() - 1)); // keys sorted
    const std::string variants[] = {
        exact, exact.substr(0, exact.size() - 1), // no zero byte: read to the end
        exact + "trailing junk \xFF",             // everything after the zero byte is ignored
        reordered.dump(2) + '\0',                 // other member order and layout
    };
    for (const std::string& file : variants) {
        GameRig rig;
        rig.storage.write(kPowerupFile, file);
        loadPowerups(rig.world);
        EXPECT_EQ(rig.g().struct_powerups.name, odd.name);
        EXPECT_EQ(rig.g().struct_powerups.description, odd.description);
        EXPECT_EQ(rig.g().struct_powerups.unlocked, odd.unlocked);
        EXPECT_EQ(rig.g().struct_powerups.enabled, odd.enabled);
        EXPECT_TRUE(rig.world.stepLog().empty());
        savePowerups(rig.world);
        // Whatever layout came in, the save gives the game's own form again: same member order, no
        // spaces, one zero byte and no junk after it.
        EXPECT_EQ(fileText(rig, kPowerupFile), exact);
        EXPECT_FALSE(rig.storage.exists("Bing.bong.bad"));
    }
}

TEST(StartupSavedState, BadSettingsFallBackWithOneLogLine) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const Globals&)> check;
    };
    const auto defaults = [](const Globals& g) { expectDefaultSettings(g); };
    // The literal is split after \x7F because a hex escape swallows every hex digit that follows,
    // and the E would count as one. The explicit length keeps the zero bytes in the string.
    const std::string binary("\x7F"
                             "ELF\x02\x01\x00\x00\xFF\xFE[Settings\x00\x9Cpixels=\xE2\x82",
                             26);
    const Case cases[] = {
        {"binary", binary, defaults},
        {"truncated", "[Settings]\nsfxVolume=0.5\nmusicVolume=0.4\ncurr",
         [](const Globals& g) {
             // The complete lines before the break still count; the cut one is dropped and the
             // currency stays at its default.
             EXPECT_EQ(g.sfxVolume, 0.5);
             EXPECT_EQ(g.musicVolume, 0.4);
             EXPECT_EQ(g.currency, 0);
         }},
        {"not a number", "[Settings]\nsfxVolume=loud\ncurrency=12\n",
         [](const Globals& g) {
             // A bad value falls back alone, and the good one beside it is kept.
             EXPECT_EQ(g.sfxVolume, 1);
             EXPECT_EQ(g.currency, 12);
         }},
        {"nan", "[Settings]\nmusicVolume=nan\n", defaults},
        {"infinity", "[Settings]\nhighscore=inf\ncurrency=-inf\n", defaults},
        {"pixels zero", "[Settings]\npixels=0\n", defaults},
        {"pixels negative", "[Settings]\npixels=-2\n", defaults},
        {"pixels too big", "[Settings]\npixels=5\n", defaults},
        {"pixels not whole", "[Settings]\npixels=2.5\n", defaults},
        {"volumes out of range", "[Settings]\nsfxVolume=1.5\nmusicVolume=-0.25\n",
         [](const Globals& g) {
             // Volumes are clamped to 0..1 and not reset. The music volume proves it: -0.25
             // becomes 0, while its default is 0.8. The scale is treated differently: the rows
             // above expect the default for 0, -2, 5 and 2.5, not the nearest valid scale.
             EXPECT_EQ(g.sfxVolume, 1);
             EXPECT_EQ(g.musicVolume, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        rig.storage.write(kSettingsFile, c.text);
        loadSettings(rig.world);
        c.check(rig.g());
        // One line for the file however many values are bad: the rows for infinity and for the
        // volumes have two each.
        EXPECT_EQ(rig.world.stepLog().size(), 1u);
    }
    // Good values need no line.
    GameRig rig;
    // The ends of the ranges are valid themselves: 4 for the scale, 0 and 1 for the volumes.
    rig.storage.write(kSettingsFile, "[Settings]\npixels=4\nsfxVolume=0\nmusicVolume=1\n");
    loadSettings(rig.world);
    EXPECT_EQ(rig.g().pixels, 4);
    EXPECT_TRUE(rig.world.stepLog().empty());
}

// A damaged settings file is copied aside, byte for byte, before any save replaces it; what
// could be read of it keeps its value, and one log line names both files.
TEST(StartupSavedState, DamagedSettingsAreKeptAside) {
    struct Case {
        const char* what;
        std::string text;
        double currency;
        bool keptAside;
    };
    // The byte-order mark is no damage: the file loads in full, without a log line or a copy. A
    // stray line costs only itself, so the 42 is still read. Where no proper [Settings] header
    // comes before the key, the 42 is not found and the currency is 0, which makes the copy the
    // only place that still has it.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[Settings]\ncurrency=42\nhighscore=9\n", 42, false},
        {"a line that is not key=value", "[Settings]\ncurrency=42\nthis is not a key\nhighscore=9\n", 42,
         true},
        {"no Settings section", "[Setings]\ncurrency=42\n", 0, true},
        {"keys before any section", "currency=42\n", 0, true},
        {"an unclosed section", "[Settings\ncurrency=42\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        rig.storage.write(kSettingsFile, c.text);
        loadSettings(rig.world);
        EXPECT_EQ(rig.g().currency, c.currency);
        ASSERT_EQ(rig.world.stepLog().size(), c.keptAside ? 1u : 0u);
        saveRoomEnd(rig.world);
        // The save writes what the load made of the file, 42 or 0, so a damaged file turns into a
        // well-formed one here.
        EXPECT_EQ(settingsOnDisk(rig).real("Settings", "currency"), c.currency);
        if (!c.keptAside) {
            EXPECT_FALSE(rig.storage.exists("Ping.pong.bad"));
            EXPECT_EQ(settingsOnDisk(rig).real("Settings", "highscore"), 9);
            continue;
        }
        EXPECT_EQ(rig.storage.read("Ping.pong.bad"), c.text);
        EXPECT_NE(rig.world.stepLog()[0].find("Ping.pong"), std::string::npos);
        EXPECT_NE(rig.world.stepLog()[0].find("Ping.pong.bad"), std::string::npos);
    }
}

// A link or a folder at a save name is not read or copied: one line says so, and the save
// puts the game's own file in a link's place.
TEST(StartupSavedState, LinksAtSaveNamesAreNotFollowed) {
    GameRig rig;
    // The target is a valid settings file, so following the link would give a currency of 1000 and
    // not 0.
    const auto secret = rig.dataDir / "elsewhere";
    { std::ofstream(secret) << "[Settings]\ncurrency=1000\n"; }
    std::filesystem::create_symlink(secret, rig.dataDir / "Ping.pong");
    std::filesystem::create_symlink(secret, rig.dataDir / "Bing.bong");
    loadSettings(rig.world);
    loadPowerups(rig.world);
    EXPECT_EQ(rig.world.stepLog().size(), 2u);
    EXPECT_EQ(rig.g().currency, 0);
    expectBuiltInCatalogue(rig.g());
    optionsSave(rig.world);
    // The next checks look at the folder directly, past the storage, so pending writes have to be
    // out first.
    rig.storage.flush();
    EXPECT_FALSE(std::filesystem::is_symlink(rig.dataDir / "Ping.pong"));
    EXPECT_FALSE(std::filesystem::exists(rig.dataDir / "Bing.bong.bad"));
    EXPECT_EQ(fileText(rig, kPowerupFile), kBuiltInPowerupFile);
    std::ifstream in(secret);
    // The save replaced the link and did not write through it, so the target still has its own
    // text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Settings]\ncurrency=1000\n");
}

TEST(StartupSavedState, BadPowerupFileIsKeptAsideAndTheBuiltInsStay) {
    // Breaks one thing in an otherwise good file, so each case tests one rule. The ordered parser
    // keeps the member order, and the zero byte taken off for parsing is put back.
    const auto edited = [](auto edit) {
        const std::string& exact = kOddPowerupFile;
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(exact.substr(0, exact.size() - 1));
        edit(j);
        return j.dump() + '\0';
    };
    // One fault anywhere rejects the whole file. With only entry 5 of "unlocked" wrong, for
    // example, the names are readable, yet none of the "Thing" names may reach the catalogue. An
    // empty file counts as damaged too and leaves an empty copy.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not json", "{\"unlocked\": [true,"},
        {"binary", std::string("\x00\xFF\xFE\x01", 4)},
        {"an array", "[1,2,3]"},
        {"member missing", edited([](auto& j) { j.erase("description"); })},
        {"eleven entries", edited([](auto& j) { j["enabled"].erase(j["enabled"].size() - 1); })},
        {"wrong entry type", edited([](auto& j) { j["unlocked"][5] = "yes"; })},
        {"name not text", edited([](auto& j) { j["name"][0] = 3; })},
        {"member not a list", edited([](auto& j) { j["name"] = "Plus"; })},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        GameRig rig;
        rig.storage.write(kPowerupFile, bytes);
        loadPowerups(rig.world);
        expectBuiltInCatalogue(rig.g());
        EXPECT_EQ(rig.world.stepLog().size(), 1u);
        EXPECT_EQ(rig.storage.read("Bing.bong.bad"), bytes);
        // The next save writes a good file beside the kept one.
        savePowerups(rig.world);
        EXPECT_EQ(fileText(rig, kPowerupFile), kBuiltInPowerupFile);
        // Checked again because the save must replace only the powerup file and leave the copy as
        // it was.
        EXPECT_EQ(rig.storage.read("Bing.bong.bad"), bytes);
    }
}

TEST(StartupSavedState, ExtraPowerupEntriesAreIgnored) {
    const std::string& exact = kOddPowerupFile;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(exact.substr(0, exact.size() - 1));
    // Thirteen entries in each list where the catalogue has twelve. The first twelve are taken and
    // one line is logged, but the file is not put aside, unlike one with a list of eleven.
    for (const char* m : {"unlocked", "enabled"}) j[m].push_back(true);
    for (const char* m : {"name", "description"}) j[m].push_back("Thirteenth");
    GameRig rig;
    rig.storage.write(kPowerupFile, j.dump() + '\0');
    loadPowerups(rig.world);
    EXPECT_EQ(rig.g().struct_powerups.name, oddCatalogue().name);
    EXPECT_EQ(rig.world.stepLog().size(), 1u);
    EXPECT_FALSE(rig.storage.exists("Bing.bong.bad"));
}

// One failed read at start-up (a failing disk, a full table of open files) is not a missing
// file: nothing is written over it while the game runs, and the next start reads it again.
TEST(StartupSavedState, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    for (const int error : {EIO, EMFILE}) {
        GameRig rig;
        PowerCutDisk disk;
        const std::string settings = "[Settings]\ncurrency=660\n";
        // Every powerup bought: the built-in file with each one unlocked.
        std::string bought = kBuiltInPowerupFile;
        const std::string someBought =
            R"("unlocked":[true,false,false,false,false,false,false,false,false,false,false,false])";
        // The searched text has to match the built-in file exactly; if it were not found, replace
        // would throw for a position past the end.
        bought.replace(bought.find(someBought), someBought.size(),
                       R"("unlocked":[true,true,true,true,true,true,true,true,true,true,true,true])");
        disk.put("/save/Ping.pong", settings);
        disk.put("/save/Bing.bong", bought);
        // A snapshot of the whole disk, so a stray new file would show as well as a changed one.
        const auto files = disk.files();
        {
            DiskWorld d(rig, disk);
            // Fails the reads of both files that load() asks for. The start further down, on the
            // same disk, reads them normally again.
            disk.failReads(error, 2);
            d.load();
            expectDefaultSettings(d.g());
            expectBuiltInCatalogue(d.g());
            // Gives the saves something to write: without the block on writing, this 5 would
            // replace the 660.
            d.g().currency = 5;
            saveRoomEnd(d.world);
            optionsSave(d.world);
            savePowerups(d.world);
            saveSettingsKeys(d.world, {"pixels"});
            // Pushes out anything the storage still holds back, so a write that was merely delayed
            // cannot slip past the comparison.
            d.storage.flush();
            EXPECT_EQ(disk.files(), files) << std::strerror(error);
            SaveNotice notice;
            notice.update(d.world);
            EXPECT_EQ(notice.text(), "Not saved: Settings file unreadable");
            // A file that could not be read is not treated as damaged, so no copy is made of it.
            EXPECT_FALSE(d.storage.exists("Ping.pong.bad"));
        }
        DiskWorld next(rig, disk);
        next.load();
        EXPECT_EQ(next.g().currency, 660);
        std::array<bool, 12> all;
        all.fill(true);
        EXPECT_EQ(next.g().struct_powerups.unlocked, all);
    }
}

// Far too big for a save: put aside whole (renamed, not read nor copied), the defaults taken.
TEST(StartupSavedState, AFileFarTooBigIsMovedAsideUnread) {
#ifdef __EMSCRIPTEN__
    // 2 << 20 is 2 MiB, against 1 GiB on the other platforms. Either must stay above the size the
    // loaders accept, or the file would be read instead of moved.
    const std::uintmax_t kBig = 2 << 20; // the browser's files are in memory
#else
    const std::uintmax_t kBig = std::uintmax_t(1) << 30;
#endif
    // One file is oversized in each round and the other is missing, which must not disturb the
    // defaults either.
    for (const std::string_view name : {kSettingsFile, kPowerupFile}) {
        GameRig rig;
        const auto path = rig.dataDir / std::string(name);
        { std::ofstream(path) << "[Settings]\ncurrency=3\n"; }
        std::filesystem::resize_file(path, kBig); // sparse: no disk taken
        loadSettings(rig.world);
        loadPowerups(rig.world);
        // The big file begins with valid settings, so a currency of 3 here would mean that it had
        // been read after all.
        expectDefaultSettings(rig.g());
        expectBuiltInCatalogue(rig.g());
        rig.storage.flush();
        EXPECT_FALSE(std::filesystem::exists(path));
        // The full size under the new name shows that the file was not cut short on the way.
        EXPECT_EQ(std::filesystem::file_size(path.string() + ".bad"), kBig);
        saveRoomEnd(rig.world); // a fresh file in its place
        EXPECT_EQ(settingsOnDisk(rig).real("Settings", "currency"), 0);
    }
}

// A damaged file's copy is as private as the file.
TEST(StartupSavedState, TheCopyOfADamagedFileKeepsItsMode) {
    for (const std::string_view name : {kSettingsFile, kPowerupFile}) {
        GameRig rig;
        const auto path = rig.dataDir / std::string(name);
        { std::ofstream(path) << "not a save"; }
        // Narrower than the mode a new file usually gets, such as 0644 under a umask of 022, so a
        // copy made with the default mode would fail the check. It has to be set before the load,
        // which makes the copy.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
        loadSettings(rig.world);
        loadPowerups(rig.world);
        rig.storage.flush();
        EXPECT_EQ(std::filesystem::status(path.string() + ".bad").permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// The settings file is read once: a save writes what was read with its keys set.
TEST(StartupSavedState, SavesWriteFromWhatStartUpRead) {
    GameRig rig;
    ASSERT_TRUE(rig.storage.write(kSettingsFile, "[Settings]\nhighscore=7\n[Other]\nkept=1\n"));
    loadSettings(rig.world);
    // Changes the file after the load, while the game keeps what it read earlier. This text has no
    // [Other] section, so the save can only restore that from memory.
    ASSERT_TRUE(rig.storage.write(kSettingsFile, "[Settings]\nhighscore=99\n"));
    saveSettingsKeys(rig.world, {"sfxVolume"});
    const IniFile ini = settingsOnDisk(rig);
    // 7 comes from the first text; a save that read the file again would have kept the 99.
    EXPECT_EQ(ini.real("Settings", "highscore"), 7);
    EXPECT_EQ(ini.real("Other", "kept"), 1);
}

} // namespace
