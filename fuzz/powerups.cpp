// The powerup file: any bytes as "Bing.bong" load; saving what loaded and loading it again
// gives the same catalogue.
#include "platform/null_backends.h"
#include "platform/world.h"
#include "startup/globals.h"
#include "startup/saved_state.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
PowerupCatalogue loaded(Assets& assets, MemoryStorage& storage) {
    World world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
    world.setState(std::make_unique<Globals>());
    loadPowerups(world);
    return globals(world).struct_powerups;
}

bool same(const PowerupCatalogue& a, const PowerupCatalogue& b) {
    return a.unlocked == b.unlocked && a.enabled == b.enabled && a.name == b.name &&
           a.description == b.description;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Assets assets;
    MemoryStorage storage;
    storage.write(kPowerupFile, std::string(reinterpret_cast<const char*>(data), size));
    const PowerupCatalogue first = loaded(assets, storage);
    {
        World world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
        auto g = std::make_unique<Globals>();
        g->struct_powerups = first;
        world.setState(std::move(g));
        savePowerups(world);
    }
    if (!same(loaded(assets, storage), first)) std::abort();
    return 0;
}
