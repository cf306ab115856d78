/*
 * Brings up the window, renderer, input and storage on the calling thread while a second thread
 * loads the assets and the audio, then joins the two.
 */
#include "frontend/backends.h"

#include "frontend/asset_dir.h"
#include "platform/desktop/openal_audio.h"

namespace {
// The first window is six times the room, as the start-up room will size it anyway.
constexpr int kFirstWidth = 6 * 96, kFirstHeight = 6 * 160;

std::filesystem::path dataDir(const DesktopOptions& o) {
    return o.dataDir.empty() ? FolderStorage::playerDataDir() : std::filesystem::path(o.dataDir);
}
} // namespace

DesktopBackends::DesktopBackends(const DesktopOptions& options)
    : loading_(std::async(std::launch::async,
                          [dir = desktopAssetDir()] {
                              Loaded l;
                              l.assets = Assets::load(dir);
                              l.audio = makeDesktopAudio(*l.assets, l.soundFailure);
                              return l;
                          })),
      window("Eyebounce", kFirstWidth, kFirstHeight), renderer(window.handle()), input(renderer),
      storage(dataDir(options)) {
    // Waits for the loader and rethrows here whatever it threw, such as an AssetError. The audio
    // was made from *l.assets; moving the pointer leaves that object at its address.
    Loaded l = loading_.get();
    assets = std::move(l.assets);
    audio = std::move(l.audio);
    soundFailure = std::move(l.soundFailure);
}
