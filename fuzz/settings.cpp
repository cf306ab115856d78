// The settings file: any bytes as "Ping.pong" load; saving what loaded and loading it again
// gives the same settings.
#include "platform/null_backends.h"
#include "platform/world.h"
#include "startup/globals.h"
#include "startup/saved_state.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr double Globals::*kSaved[] = {
    &Globals::sfxVolume, &Globals::musicVolume, &Globals::forceTutorial, &Globals::fullscreen,
    &Globals::pixels,    &Globals::currency,    &Globals::beatZone1,     &Globals::beatZone2,
    &Globals::beatZone3, &Globals::beatZone4,   &Globals::beatZone5,     &Globals::beatZone6,
    &Globals::highscore,
};

// The settings as a fresh start reads them from the storage.
Globals loaded(Assets& assets, MemoryStorage& storage) {
    World world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
    world.setState(std::make_unique<Globals>());
    loadSettings(world);
    Globals g = globals(world);
    return g;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Assets assets;
    MemoryStorage storage;
    storage.write(kSettingsFile, std::string(reinterpret_cast<const char*>(data), size));
    const Globals first = loaded(assets, storage);
    {
        World world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
        world.setState(std::make_unique<Globals>(first));
        saveSettingsKeys(world, {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "pixels",
                                 "currency", "beatZone1", "beatZone2", "beatZone3", "beatZone4", "beatZone5",
                                 "beatZone6", "highscore"});
    }
    const Globals second = loaded(assets, storage);
    for (auto field : kSaved)
        if (std::memcmp(&(first.*field), &(second.*field), sizeof(double)) != 0) std::abort();
    return 0;
}
