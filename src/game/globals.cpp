/*
 * Fills the powerup catalogue with its starting entries, lists the shared game state for tracing,
 * and plays sound effects at the player's volume. Both playSound forms end in playSoundAtPitch,
 * the one place where sfxVolume is applied.
 */
#include "game/globals.h"

#include <nlohmann/json.hpp>

PowerupCatalogue PowerupCatalogue::builtIn() {
    PowerupCatalogue c;
    // The two tables are matched by index: entry 3 is "Fireball" with "Burn through enemies.".
    // Both need all 12 entries in the same order, since a missing one would be a null pointer,
    // which a std::string cannot take.
    static const char* const names[12] = {"Plus", "Ghostballs", "Guard",     "Fireball", "Magnet", "Slowmo",
                                          "Glue", "Bubble",     "Boomerang", "Assist",   "Bigger", "Reflect"};
    static const char* const descriptions[12] = {
        "Paddle size way up.",     "Spawns 2 ghost balls.",     "Protects ball from falls.",
        "Burn through enemies.",   "Attracted to targets.",     "Slows time.",
        "Balls stick to paddle.",  "Protective bubble shield.", "Always comes back.",
        "Preview ball direction.", "Ball size + dmg up.",       "Reflect hazards."};
    for (int i = 0; i < 12; ++i) {
        c.name[std::size_t(i)] = names[i];
        c.description[std::size_t(i)] = descriptions[i];
    }
    // A new player starts with index 0, "Plus", as the one powerup unlocked and enabled.
    c.unlocked[0] = true;
    c.enabled[0] = true;
    return c;
}

nlohmann::json Globals::traceFields() const {
    return {{"sfxVolume", sfxVolume},
            {"musicVolume", musicVolume},
            {"forceTutorial", forceTutorial},
            {"fullscreen", fullscreen},
            {"pixels", pixels},
            {"currency", currency},
            {"beatZone1", beatZone1},
            {"beatZone2", beatZone2},
            {"beatZone3", beatZone3},
            {"beatZone4", beatZone4},
            {"beatZone5", beatZone5},
            {"beatZone6", beatZone6},
            {"highscore", highscore},
            {"struct_powerups",
             {{"unlocked", struct_powerups.unlocked},
              {"enabled", struct_powerups.enabled},
              {"name", struct_powerups.name},
              {"description", struct_powerups.description}}},
            {"score", score},
            {"sinceLastPowerup", sinceLastPowerup},
            {"slowmo", slowmo},
            {"screenshake", screenshake},
            {"bossesKilled", bossesKilled}};
}

SoundHandle playSoundAtPitch(World& w, std::string_view asset, double pitch) {
    return w.audio().play(asset, globals(w).sfxVolume, pitch, false);
}

SoundHandle playSound(World& w, std::string_view asset) { return playSoundAtPitch(w, asset, 1); }

SoundHandle playSound(World& w, std::string_view asset, double pitchLow, double pitchHigh) {
    // Takes a draw from the world's random numbers, which the fixed-pitch form does not, so
    // swapping the forms shifts the draws that follow.
    return playSoundAtPitch(w, asset, w.random().real(pitchLow, pitchHigh));
}
