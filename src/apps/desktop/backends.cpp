#include "apps/desktop/backends.h"

#include "apps/desktop/asset_dir.h"
#include "apps/desktop/command_line.h"
#include "backends/desktop/openal_audio.h"
#include "engine/assets.h"
#include "engine/folder_storage.h"
#include "engine/null_backends.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
// Every room of the game is this size.
constexpr int kRoomWidth = 96, kRoomHeight = 160;

SdlWindow openWindow(const DesktopOptions& o) {
    int w = 0, h = 0;
    firstWindowSize(kRoomWidth, kRoomHeight, o.scale, w, h);
    return SdlWindow("Eyebounce", w, h);
}
} // namespace

std::filesystem::path desktopDataDir(const DesktopOptions& o) {
    return o.dataDir.empty() ? FolderStorage::playerDataDir() : std::filesystem::path(o.dataDir);
}

DesktopBackends::DesktopBackends(const DesktopOptions& options)
    : loading_(std::async(std::launch::async,
                          [dir = desktopAssetDir()] {
                              Loaded l;
                              l.assets = Assets::load(dir);
                              l.audio = makeDesktopAudio(*l.assets, l.soundFailure);
                              return l;
                          })),
      window(openWindow(options)), renderer(window.handle()), input(renderer) {
    if (options.replay.empty()) {
        // One copy of the game owns the folder; a second plays on without saving.
        auto folder = std::make_unique<FolderStorage>(desktopDataDir(options), systemFiles(), true);
        savesRefused = folder->lockedOut();
        storage = std::move(folder);
    } else
        storage = std::make_unique<MemoryStorage>();
    Loaded l = loading_.get();
    assets = std::move(l.assets);
    audio = std::move(l.audio);
    soundFailure = std::move(l.soundFailure);
    // Said once, after whatever the sound libraries printed on the way; with the debug log on,
    // the game's log says it instead.
    const char* verboseEnv = std::getenv("EYEBOUNCE_VERBOSE");
    const bool logSays =
        options.verbose || (verboseEnv && *verboseEnv && std::string_view(verboseEnv) != "0");
    if (!soundFailure.empty() && !logSays) std::fprintf(stderr, "eyebounce: %s\n", soundFailure.c_str());
    window.setRoomSize(kRoomWidth, kRoomHeight);
    window.setMultiple(options.scale);
    if (const Sprite* eye = assets->sprite("spr_eye")) window.setIcon(*eye);
}
