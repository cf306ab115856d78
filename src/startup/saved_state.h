#pragma once
// The settings file "Ping.pong" (section "Settings") and the powerup file "Bing.bong".
#include <initializer_list>
#include <string_view>

class World;
struct Globals;

inline constexpr std::string_view kSettingsFile = "Ping.pong";
inline constexpr std::string_view kPowerupFile = "Bing.bong";

// Reads the settings file into the Globals: missing or bad keys take their defaults.
void loadSettings(World& w);
// Whether a setting's value is one the game can live with as it is (a window scale of 1 to 4,
// a volume from 0 to 1); keys of other values are always fine.
bool settingInRange(std::string_view key, double value);
// Reads the powerup file, when present, replacing the catalogue; a bad file is kept aside.
void loadPowerups(World& w);
// Writes these keys of the Globals to the settings file, keeping every other key there.
void saveSettingsKeys(World& w, std::initializer_list<std::string_view> keys);
// Init's room-end save: twelve keys, not "pixels"; the powerup file too when the catalogue
// has changed since it was written, as one write with the currency.
void saveRoomEnd(World& w);
// The options save: five settings keys and the currency, and the powerup file, as one write.
void optionsSave(World& w);
void savePowerups(World& w);
