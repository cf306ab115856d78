// The powerup file: any bytes as "Bing.bong" load; saving what loaded and loading it again
// gives the same catalogue.
#include "saved_files.h"
#include "startup/saved_state.h"

#include <cstdint>
#include <cstdlib>

namespace {
bool same(const PowerupCatalogue& a, const PowerupCatalogue& b) {
    return a.unlocked == b.unlocked && a.enabled == b.enabled && a.name == b.name &&
           a.description == b.description;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStorage storage;
    putInput(storage, kPowerupFile, data, size);
    const PowerupCatalogue first = onStorage(storage, Globals{}, loadPowerups).struct_powerups;
    Globals holding;
    holding.struct_powerups = first;
    onStorage(storage, holding, savePowerups);
    if (!same(onStorage(storage, Globals{}, loadPowerups).struct_powerups, first)) std::abort();
    return 0;
}
