#include "startup/saved_state.h"

#include "engine/ini.h"
#include "engine/save_notice.h"
#include "engine/world.h"
#include "game/globals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {
constexpr std::string_view kSection = "Settings";
constexpr std::string_view kBadPowerupFile = "Bing.bong.bad";
constexpr std::string_view kBadSettingsFile = "Ping.pong.bad";

struct SettingKey {
    std::string_view name;
    double Globals::*field;
    double fallback;
};

// Every key of the settings file, in the order start-up reads them.
constexpr SettingKey kSettingKeys[] = {
    {"sfxVolume", &Globals::sfxVolume, 1},
    {"musicVolume", &Globals::musicVolume, 0.8},
    {"forceTutorial", &Globals::forceTutorial, 1},
    {"fullscreen", &Globals::fullscreen, 0},
    {"pixels", &Globals::pixels, 1},
    {"currency", &Globals::currency, 0},
    {"beatZone1", &Globals::beatZone1, 0},
    {"beatZone2", &Globals::beatZone2, 0},
    {"beatZone3", &Globals::beatZone3, 0},
    {"beatZone4", &Globals::beatZone4, 0},
    {"beatZone5", &Globals::beatZone5, 0},
    {"beatZone6", &Globals::beatZone6, 0},
    {"highscore", &Globals::highscore, 0},
};

const SettingKey* findKey(std::string_view name) {
    for (const SettingKey& k : kSettingKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string s;
    for (std::string_view n : names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// A value the rest of the game can live with, or nothing when it has to take its default.
bool saneValue(std::string_view key, double& value) {
    if (key == "pixels") {
        if (value >= 1 && value <= 4 && value == std::floor(value)) return true;
        value = 1;
        return false;
    }
    if (key == "sfxVolume" || key == "musicVolume") {
        const double clamped = std::clamp(value, 0.0, 1.0);
        const bool same = clamped == value;
        value = clamped;
        return same;
    }
    return true;
}

} // namespace

bool settingInRange(std::string_view key, double value) { return saneValue(key, value); }

namespace {

// What is wrong with a parsed powerup record, or "" when it is usable.
std::string powerupProblem(const nlohmann::json& j) {
    if (j.is_discarded()) return "is not valid JSON";
    if (!j.is_object()) return "does not hold one JSON object";
    for (const char* member : {"unlocked", "enabled", "name", "description"}) {
        const auto it = j.find(member);
        if (it == j.end()) return std::string("has no \"") + member + "\" list";
        if (!it->is_array()) return std::string("\"") + member + "\" is not a list";
        if (it->size() < 12) return std::string("\"") + member + "\" holds fewer than twelve entries";
        const bool wantsText =
            std::string_view(member) == "name" || std::string_view(member) == "description";
        for (std::size_t i = 0; i < 12; ++i)
            if (wantsText ? !(*it)[i].is_string() : !(*it)[i].is_boolean())
                return std::string("\"") + member + "\" entry " + std::to_string(i) + " is not a " +
                       (wantsText ? "text" : "true or false");
    }
    return "";
}

bool hasExtraEntries(const nlohmann::json& j) {
    for (const char* member : {"unlocked", "enabled", "name", "description"})
        if (j[member].size() > 12) return true;
    return false;
}

void writeOrLog(World& w, std::string_view name, std::string_view bytes) {
    if (!w.storage().write(name, bytes)) w.log("Could not write " + std::string(name));
}

// A link or a folder where a save belongs is not read, nor copied anywhere.
bool notAFile(World& w, std::string_view name) {
    if (!w.storage().isNotAFile(name)) return false;
    w.log(std::string(name) + " is a link or a folder, not a file; not read");
    return true;
}

// What was read of one save file, once: every save writes from this, never from a fresh read.
struct KeptFile {
    bool read = false;
    std::optional<std::string> bytes; // nothing: no file (or one put aside)
    std::string heldBack;             // why this file is not saved while the game runs, or ""
};

struct KeptFiles {
    KeptFile settings, powerups;
    IniFile ini; // the settings file as the next save writes it
};

KeptFiles& kept(World& w) { return w.service<KeptFiles>(); }

// Reads a save file the first time it is asked for. One far too big for a save is damaged: it
// is put aside whole, renamed, and the game goes on from the defaults. One that is there but
// cannot be read now (a failing disk, too many open files) is never written over: the game
// plays on its defaults and the next start reads it again.
KeptFile& keptFile(World& w, std::string_view name, std::string_view badName, const char* what) {
    KeptFile& f = name == kSettingsFile ? kept(w).settings : kept(w).powerups;
    if (f.read) return f;
    f.read = true;
    if (notAFile(w, name)) return f;
    Storage::ReadResult got = w.storage().readChecked(name);
    const std::string file(name);
    if (got.error == EFBIG) {
        const bool moved = w.storage().moveAside(name, badName);
        w.log(std::string(what) + " file " + file + " is far too big for one" +
              (moved ? "; moved aside as " + std::string(badName) : "; could not be moved aside") +
              ", using the defaults");
        if (!moved) f.heldBack = std::string(what) + " file too big";
    } else if (got.error != 0) {
        w.log(std::string(what) + " file " + file + " could not be read (" +
              std::generic_category().message(got.error) +
              "); using the defaults, not saved until the next start");
        f.heldBack = std::string(what) + " file unreadable";
    } else {
        f.bytes = std::move(got.bytes);
    }
    return f;
}

KeptFile& keptSettings(World& w) { return keptFile(w, kSettingsFile, kBadSettingsFile, "Settings"); }
KeptFile& keptPowerups(World& w) { return keptFile(w, kPowerupFile, kBadPowerupFile, "Powerup"); }

// Whether saves of this file are on; when not, the player is told why.
bool mayWrite(World& w, const KeptFile& f, std::string_view name) {
    if (f.heldBack.empty()) return true;
    tellNotSaved(w, std::string(name), f.heldBack);
    return false;
}

// The settings file with these keys of the Globals set, or nothing when saves of it are off.
std::optional<std::string> settingsWith(World& w, const std::vector<std::string_view>& keys) {
    KeptFiles& k = kept(w);
    if (!k.settings.read) {
        keptSettings(w);
        if (k.settings.bytes) k.ini = IniFile::parse(*k.settings.bytes);
    }
    if (!mayWrite(w, k.settings, kSettingsFile)) return std::nullopt;
    const Globals& g = globals(w);
    for (std::string_view name : keys) {
        if (const SettingKey* key = findKey(name)) k.ini.setReal(kSection, key->name, g.*key->field);
        else
            w.log("No setting called " + std::string(name));
    }
    return k.ini.serialize();
}

std::string catalogueBytes(const PowerupCatalogue& c) {
    nlohmann::ordered_json j;
    j["unlocked"] = c.unlocked;
    j["enabled"] = c.enabled;
    j["name"] = c.name;
    j["description"] = c.description;
    std::string bytes = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes.push_back('\0');
    return bytes;
}

// The powerup file for the catalogue, or nothing when saves of it are off: the purchases in
// a file we could not read are not ours to overwrite.
std::optional<std::string> powerupBytes(World& w) {
    if (!mayWrite(w, keptPowerups(w), kPowerupFile)) return std::nullopt;
    return catalogueBytes(globals(w).struct_powerups);
}

// What the next start will take for the catalogue: the file, or the built-in one without it.
std::string catalogueOnDisk(World& w) {
    if (const auto& bytes = keptPowerups(w).bytes) return *bytes;
    return catalogueBytes(PowerupCatalogue::builtIn());
}

void writePowerups(World& w, const std::string& bytes) {
    writeOrLog(w, kPowerupFile, bytes);
    keptPowerups(w).bytes = bytes;
}

// The currency and the catalogue only ever reach the disk together, so that no crash can
// keep a purchase without its price or the price without the purchase.
void saveWithCatalogue(World& w, std::vector<std::string_view> keys, bool catalogueAlways) {
    const auto powerups = powerupBytes(w);
    if (!powerups) std::erase(keys, std::string_view("currency")); // it stays as the file has it
    const auto settings = settingsWith(w, keys);
    if (!settings) return;
    if (!powerups || (!catalogueAlways && catalogueOnDisk(w) == *powerups)) {
        writeOrLog(w, kSettingsFile, *settings);
        return;
    }
    if (!w.storage().writeTogether(
            {{std::string(kSettingsFile), *settings}, {std::string(kPowerupFile), *powerups}}))
        w.log("Could not write " + std::string(kSettingsFile) + " and " + std::string(kPowerupFile));
    keptPowerups(w).bytes = *powerups;
}
} // namespace

void loadSettings(World& w) {
    Globals& g = globals(w);
    for (const SettingKey& k : kSettingKeys) g.*k.field = k.fallback;
    const auto& text = keptSettings(w).bytes;
    if (!text) return;
    bool clean = true;
    const IniFile& ini = kept(w).ini = IniFile::parse(*text, &clean);
    std::vector<std::string_view> replaced;
    for (const SettingKey& k : kSettingKeys) {
        const auto value = ini.real(kSection, k.name);
        double v = value.value_or(k.fallback);
        if (ini.has(kSection, k.name) && !value) replaced.push_back(k.name);
        else if (!saneValue(k.name, v))
            replaced.push_back(k.name);
        g.*k.field = v;
    }
    const bool damaged = !clean || !ini.hasSection(kSection);
    if (!damaged && replaced.empty()) return;
    std::string line = "Settings file " + std::string(kSettingsFile) + ":";
    if (damaged) {
        // Kept as it was before any save replaces it, so nothing of it is lost for good.
        if (!w.storage().writeLike(kBadSettingsFile, *text, kSettingsFile))
            w.log("Could not write " + std::string(kBadSettingsFile));
        line +=
            std::string(ini.hasSection(kSection) ? " lines that are not key=value" : " no Settings section") +
            "; kept as " + std::string(kBadSettingsFile);
    }
    if (!replaced.empty())
        line += std::string(damaged ? ";" : "") + " bad values replaced for " + joined(replaced);
    w.log(line);
}

void saveSettingsKeys(World& w, std::initializer_list<std::string_view> keys) {
    // Keep whatever else the file holds: set these keys in what was read, write it all back.
    if (const auto settings = settingsWith(w, keys)) writeOrLog(w, kSettingsFile, *settings);
}

void saveRoomEnd(World& w) {
    saveWithCatalogue(w,
                      {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "currency", "beatZone1",
                       "beatZone2", "beatZone3", "beatZone4", "beatZone5", "beatZone6", "highscore"},
                      false);
}

void optionsSave(World& w) {
    saveWithCatalogue(w, {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "pixels", "currency"},
                      true);
}

void loadPowerups(World& w) {
    const std::string file(kPowerupFile);
    const auto& bytes = keptPowerups(w).bytes;
    if (!bytes) return;
    const std::string_view text = std::string_view(*bytes).substr(0, bytes->find('\0'));
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (const std::string problem = powerupProblem(j); !problem.empty()) {
        // The player's file is kept as it was, so a broken save loses nothing for good.
        if (!w.storage().writeLike(kBadPowerupFile, *bytes, kPowerupFile))
            w.log("Could not write " + std::string(kBadPowerupFile));
        w.log("Powerup file " + file + " " + problem + "; kept as " + std::string(kBadPowerupFile) +
              ", using the built-in powerups");
        return;
    }
    PowerupCatalogue& c = globals(w).struct_powerups;
    for (std::size_t i = 0; i < 12; ++i) {
        c.unlocked[i] = j["unlocked"][i].get<bool>();
        c.enabled[i] = j["enabled"][i].get<bool>();
        c.name[i] = j["name"][i].get<std::string>();
        c.description[i] = j["description"][i].get<std::string>();
    }
    if (hasExtraEntries(j))
        w.log("Powerup file " + file + " holds more than twelve powerups; the rest are ignored");
}

void savePowerups(World& w) {
    if (const auto bytes = powerupBytes(w)) writePowerups(w, *bytes);
}
