#include "backends/headless/headless.h"

#include "engine/asset_dir.h"
#include "engine/folder_storage.h"
#include "engine/world.h"

#include <atomic>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

InputState ScriptedInput::poll() {
    InputState now = state;
    state.pressed = false; // a press lasts the one step in which the button went down
    return now;
}

std::unique_ptr<Assets> loadGameAssets(const std::string& dir) {
    return Assets::load(dir.empty() ? findAssetDir().string() : dir);
}

namespace {
// A new folder of our own under the system's temporary folder.
fs::path makeTempDataDir() {
    static std::atomic<unsigned> serial{0};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path dir = base / ("eyebounce-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::error_code ec;
        if (fs::create_directory(dir, ec)) return dir;
        if (ec) throw fs::filesystem_error("cannot make a temporary data folder", dir, ec);
    }
}
} // namespace

HeadlessRig::HeadlessRig(std::uint64_t seed, fs::path dir, std::unique_ptr<Assets> given)
    : assets(given ? std::move(given) : loadGameAssets()), audio(*this->assets),
      dataDir(dir.empty() ? makeTempDataDir() : dir), ownsDataDir(dir.empty()), storage(this->dataDir),
      world(*this->assets, Backends{&renderer, &audio, &input, &window, &storage}, seed) {
    world.setLogToStderr(false); // the step's log stays readable in stepLog(); runs ask for more
}

HeadlessRig::~HeadlessRig() {
    storage.flush(); // the saves still queued land before their folder goes
    if (ownsDataDir) {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
}

void HeadlessRig::run(int n, bool drawn) {
    for (int i = 0; i < n && !world.ended(); ++i) {
        audio.clearStarted();
        world.step(drawn);
        sounds = audio.started();
        allSounds.insert(allSounds.end(), sounds.begin(), sounds.end());
    }
}
