// What a save costs the game thread: Init's room-end save into a real folder.
#include "engine/folder_storage.h"
#include "engine/world.h"
#include "game/globals.h"
#include "startup/saved_state.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

struct SaveFolder {
    SaveFolder()
        : dir(fs::temp_directory_path() / ("eyebounce-save-bench-" + std::to_string(::getpid()))),
          storage((fs::remove_all(dir), dir)),
          world(assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage}) {
        world.setState(std::make_unique<Globals>());
        saveRoomEnd(world);
        optionsSave(world);
        storage.flush();
    }
    ~SaveFolder() {
        storage.flush();
        fs::remove_all(dir);
    }
    fs::path dir;
    Assets assets;
    FolderStorage storage;
    World world;
};

// The room-end save, counting the wait for the disk (what a save cost the game thread when it
// wrote the file itself) or leaving it out (the game thread's share once the worker writes).
void BM_RoomEndSave(benchmark::State& state, bool countTheDisk) {
    SaveFolder f;
    double currency = 0;
    for (auto _ : state) {
        globals(f.world).currency = ++currency;
        saveRoomEnd(f.world);
        if (!countTheDisk) state.PauseTiming();
        f.storage.flush();
        if (!countTheDisk) state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_RoomEndSave, waitingForTheDisk, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RoomEndSave, onTheGameThread, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
