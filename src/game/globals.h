#pragma once
// Globals: the one record of game state shared by every room.
#include "engine/world.h"

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

struct PowerupCatalogue { // struct_powerups: four parallel arrays by powerup index 0..11
    std::array<bool, 12> unlocked{};
    std::array<bool, 12> enabled{};
    std::array<std::string, 12> name;
    std::array<std::string, 12> description;
    static PowerupCatalogue builtIn();
};

struct Globals : WorldState {
    // Persisted in the settings file.
    double sfxVolume = 1;
    double musicVolume = 0.8;
    double forceTutorial = 1;
    double fullscreen = 0;
    double pixels = 1;
    double currency = 0;
    double beatZone1 = 0, beatZone2 = 0, beatZone3 = 0, beatZone4 = 0, beatZone5 = 0, beatZone6 = 0;
    double highscore = 0;
    // The powerup catalogue, persisted in the powerup file.
    PowerupCatalogue struct_powerups = PowerupCatalogue::builtIn();
    // Per run; reset when the Manager is created.
    double score = -1;
    double sinceLastPowerup = 0;
    bool slowmo = false;
    double screenshake = 0;
    double bossesKilled = 0;

    nlohmann::json traceFields() const override;
};

// The Globals of the world an entity lives in.
inline Globals& globals(World& w) { return w.state<Globals>(); }
inline Globals& globals(const Entity& e) { return e.world().state<Globals>(); }

// Plays a sound effect once, not looped, at gain sfxVolume, at pitch 1 or a real in
// [pitchLow, pitchHigh) when a range is given.
SoundHandle playSound(World& w, std::string_view asset);
SoundHandle playSound(World& w, std::string_view asset, double pitchLow, double pitchHigh);
// At an exact pitch (already drawn, e.g. halved under the Bigger powerup).
SoundHandle playSoundAtPitch(World& w, std::string_view asset, double pitch);
