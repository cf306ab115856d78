#include "startup/saved_state.h"

#include "platform/ini.h"
#include "startup/globals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr std::string_view kSection = "Settings";
constexpr std::string_view kBadPowerupFile = "Bing.bong.bad";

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
} // namespace

void loadSettings(World& w) {
    Globals& g = globals(w);
    for (const SettingKey& k : kSettingKeys) g.*k.field = k.fallback;
    if (!w.storage().exists(kSettingsFile)) return;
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
    if (clean && replaced.empty()) return;
    std::string line = "Settings file " + std::string(kSettingsFile) + ":";
    if (!clean) line += " unreadable lines skipped";
    if (!replaced.empty())
        line += std::string(clean ? "" : ";") + " bad values replaced for " + joined(replaced);
    w.log(line);
}

void saveSettingsKeys(World& w, std::initializer_list<std::string_view> keys) {
    // Keep whatever else the file holds: read it, set these keys, write it all back.
    IniFile ini;
    if (const auto text = w.storage().read(kSettingsFile)) ini = IniFile::parse(*text);
    else if (w.storage().exists(kSettingsFile)) {
        // There but unreadable: writing now would put defaults over the player's currency.
        w.log("Settings file " + std::string(kSettingsFile) + " could not be read; not saved");
        return;
    }
    const Globals& g = globals(w);
    for (std::string_view name : keys) {
        if (const SettingKey* k = findKey(name)) ini.setReal(kSection, k->name, g.*k->field);
        else
            w.log("No setting called " + std::string(name));
    }
    writeOrLog(w, kSettingsFile, ini.serialize());
}

void saveRoomEnd(World& w) {
    saveSettingsKeys(w, {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "currency", "beatZone1",
                         "beatZone2", "beatZone3", "beatZone4", "beatZone5", "beatZone6", "highscore"});
}

void optionsSave(World& w) {
    saveSettingsKeys(w, {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "pixels"});
    savePowerups(w);
}

void loadPowerups(World& w) {
    if (!w.storage().exists(kPowerupFile)) return;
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
    if (w.storage().exists(kPowerupFile) && !w.storage().read(kPowerupFile)) {
        // The purchases in a file we cannot read are not ours to overwrite.
        w.log("Powerup file " + std::string(kPowerupFile) + " could not be read; not saved");
        return;
    }
    const PowerupCatalogue& c = globals(w).struct_powerups;
    nlohmann::ordered_json j;
    j["unlocked"] = c.unlocked;
    j["enabled"] = c.enabled;
    j["name"] = c.name;
    j["description"] = c.description;
    std::string bytes = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes.push_back('\0');
    writeOrLog(w, kPowerupFile, bytes);
}
