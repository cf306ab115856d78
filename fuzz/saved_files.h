#pragma once
// What the saved files' targets share: the input as the file in a storage of its own, and
// worlds on that storage that load or save the game's state the way the game does.
#include "engine/null_backends.h"
#include "engine/world.h"
#include "game/globals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline void putInput(MemoryStorage& storage, std::string_view file, const std::uint8_t* data,
                     std::size_t size) {
    storage.write(file, std::string(reinterpret_cast<const char*>(data), size));
}

// The game's state after `run` (a load or a save) in a world on `storage` that starts with `state`.
template <class Run> Globals onStorage(MemoryStorage& storage, const Globals& state, Run run) {
    static Assets assets;
    World world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
    world.setState(std::make_unique<Globals>(state));
    run(world);
    return globals(world);
}
