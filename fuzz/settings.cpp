// The settings file: any bytes as "Ping.pong" load; saving what loaded and loading it again
// gives the same settings.
#include "saved_files.h"
#include "startup/saved_state.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The same thirteen settings as the keys saved below; a key added only there would be saved but
// not compared.
constexpr double Globals::*kSaved[] = {
    &Globals::sfxVolume, &Globals::musicVolume, &Globals::forceTutorial, &Globals::fullscreen,
    &Globals::pixels,    &Globals::currency,    &Globals::beatZone1,     &Globals::beatZone2,
    &Globals::beatZone3, &Globals::beatZone4,   &Globals::beatZone5,     &Globals::beatZone6,
    &Globals::highscore,
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStorage storage;
    putInput(storage, kSettingsFile, data, size);
    const Globals first = onStorage(storage, Globals{}, loadSettings);
    onStorage(storage, first, [](World& w) {
        saveSettingsKeys(w, {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "pixels", "currency",
                             "beatZone1", "beatZone2", "beatZone3", "beatZone4", "beatZone5", "beatZone6",
                             "highscore"});
    });
    // Starts from fresh defaults rather than from first, so a changed value that was not written
    // shows up as a difference.
    const Globals second = onStorage(storage, Globals{}, loadSettings);
    // Compares bits, not values: a NaN matches an identical NaN, which == would reject, while 0
    // and -0.0 count as different.
    for (auto field : kSaved)
        if (std::memcmp(&(first.*field), &(second.*field), sizeof(double)) != 0) std::abort();
    return 0;
}
