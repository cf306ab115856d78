#include "startup/saved_state.h"

#include "engine/ini.h"
#include "engine/world.h"
#include "game/globals.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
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

// The settings file with these keys of the Globals set, or nothing when the file is there
// but cannot be read (saving then would put defaults over the player's currency).
std::optional<std::string> settingsWith(World& w, const std::vector<std::string_view>& keys) {
    IniFile ini;
    if (const auto text = w.storage().read(kSettingsFile)) ini = IniFile::parse(*text);
    else if (w.storage().exists(kSettingsFile)) {
        w.log("Settings file " + std::string(kSettingsFile) + " could not be read; not saved");
        return std::nullopt;
    }
    const Globals& g = globals(w);
    for (std::string_view name : keys) {
        if (const SettingKey* k = findKey(name)) ini.setReal(kSection, k->name, g.*k->field);
        else
            w.log("No setting called " + std::string(name));
    }
    return ini.serialize();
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

// The powerup file for the catalogue, or nothing when the one there cannot be read.
std::optional<std::string> powerupBytes(World& w) {
    if (w.storage().exists(kPowerupFile) && !w.storage().read(kPowerupFile)) {
        // The purchases in a file we cannot read are not ours to overwrite.
        w.log("Powerup file " + std::string(kPowerupFile) + " could not be read; not saved");
        return std::nullopt;
    }
    return catalogueBytes(globals(w).struct_powerups);
}

// What the next start will take for the catalogue: the file, or the built-in one without it.
std::string catalogueOnDisk(World& w) {
    if (const auto bytes = w.storage().read(kPowerupFile)) return *bytes;
    return catalogueBytes(PowerupCatalogue::builtIn());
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
}
} // namespace

void loadSettings(World& w) {
    Globals& g = globals(w);
    for (const SettingKey& k : kSettingKeys) g.*k.field = k.fallback;
    if (notAFile(w, kSettingsFile) || !w.storage().exists(kSettingsFile)) return;
    const auto text = w.storage().read(kSettingsFile);
    if (!text) {
        w.log("Settings file " + std::string(kSettingsFile) + " could not be read; using the defaults");
        return;
    }
    bool clean = true;
    const IniFile ini = IniFile::parse(*text, &clean);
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
        writeOrLog(w, kBadSettingsFile, *text);
        line +=
            std::string(ini.hasSection(kSection) ? " lines that are not key=value" : " no Settings section") +
            "; kept as " + std::string(kBadSettingsFile);
    }
    if (!replaced.empty())
        line += std::string(damaged ? ";" : "") + " bad values replaced for " + joined(replaced);
    w.log(line);
}

void saveSettingsKeys(World& w, std::initializer_list<std::string_view> keys) {
    // Keep whatever else the file holds: read it, set these keys, write it all back.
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
    if (notAFile(w, kPowerupFile) || !w.storage().exists(kPowerupFile)) return;
    const std::string file(kPowerupFile);
    const auto bytes = w.storage().read(kPowerupFile);
    if (!bytes) {
        w.log("Powerup file " + file + " could not be read; using the built-in powerups");
        return;
    }
    const std::string_view text = std::string_view(*bytes).substr(0, bytes->find('\0'));
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (const std::string problem = powerupProblem(j); !problem.empty()) {
        // The player's file is kept as it was, so a broken save loses nothing for good.
        writeOrLog(w, kBadPowerupFile, *bytes);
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
    if (const auto bytes = powerupBytes(w)) writeOrLog(w, kPowerupFile, *bytes);
}
