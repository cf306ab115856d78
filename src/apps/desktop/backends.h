#pragma once
// Everything the desktop game runs on: the window, its drawing and input, the sound, the
// assets and the saved files. Reading the files and opening the sound device overlap with
// making the window and its renderer, the slowest part of starting.
#include "apps/desktop/command_line.h"
#include "backends/desktop/sdl_renderer.h"
#include "backends/desktop/sdl_window.h"
#include "engine/assets.h"
#include "engine/world.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string>

class DesktopBackends {
    struct Loaded {
        std::unique_ptr<Assets> assets;
        std::unique_ptr<Audio> audio;
        std::string soundFailure;
    };
    // First, so the loading starts before the window opens.
    std::future<Loaded> loading_;

  public:
    // Throws AssetError when the game's files cannot be read, std::runtime_error when SDL
    // cannot make the window or the renderer.
    explicit DesktopBackends(const DesktopOptions& options);

    SdlWindow window;
    SdlRenderer renderer;
    SdlInput input;
    std::unique_ptr<Assets> assets;
    std::unique_ptr<Audio> audio;
    std::string soundFailure; // empty when a sound device opened
    // The saved files in the data folder; for a replay's playback, files kept in memory only,
    // so that nothing it does is saved and the folder is not even looked at.
    std::unique_ptr<Storage> storage;
    std::string savesRefused; // why this copy saves nothing (another owns the folder), or ""

    Backends forWorld() { return Backends{&renderer, audio.get(), &input, &window, storage.get()}; }
};

// The folder of the saved files: --data-dir, else the player's data folder.
std::filesystem::path desktopDataDir(const DesktopOptions& options);
