// Eyebounce on the desktop: the SDL2 window, drawing and input, OpenAL sound, the player's
// data folder, and the loop at 60 steps per second.
#define SDL_MAIN_HANDLED
#include "game/game.h"
#include "platform/assets.h"
#include "platform/desktop/openal_audio.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/sdl_window.h"
#include "platform/folder_storage.h"
#include "platform/frame_pacer.h"
#include "platform/world.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr int kStepsPerSecond = 60;
// After the window closes the game gets at most this many steps to save and stop.
constexpr int kStepsToEnd = 120;

int fatal(const std::string& message) {
    std::fprintf(stderr, "eyebounce: %s\n", message.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Eyebounce", message.c_str(), nullptr);
    return 1;
}

// An "assets" folder next to the program (an installed copy), else the source tree's.
std::string assetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(beside / "sprites.json", ec)) return beside.string();
    }
    return EYEBOUNCE_ASSET_DIR;
}

// For the start-up benchmark: when the first frame is on screen, by the wall clock.
void reportFirstFrame() {
    if (!std::getenv("EYEBOUNCE_TIMING")) return;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::fprintf(stderr, "eyebounce: first frame presented at %lld ns\n", static_cast<long long>(ns));
}

void waitTicks(std::uint64_t ticks, std::uint64_t perSecond) {
    if (ticks == 0) return;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 1'000'000'000ull / perSecond));
}

// What the loader thread makes while the main thread opens the window.
struct Loaded {
    std::unique_ptr<Assets> assets;
    std::unique_ptr<Audio> audio;
    std::string soundFailure;
};

Loaded load(const std::string& dir) {
    Loaded l;
    l.assets = Assets::load(dir);
    l.audio = makeDesktopAudio(*l.assets, l.soundFailure);
    return l;
}

int run() {
    // Reading the files and opening the sound device overlap with making the window and
    // its renderer, the slowest part of starting.
    std::future<Loaded> loading = std::async(std::launch::async, load, assetDir());

    // The first window is six times the room, as the start-up room will size it anyway.
    SdlWindow window("Eyebounce", 6 * 96, 6 * 160);
    SdlRenderer renderer(window.handle());
    SdlInput input(renderer);

    Loaded loaded;
    try {
        loaded = loading.get();
    } catch (const AssetError& e) {
        return fatal(std::string("the game's files cannot be read: ") + e.what());
    }
    Assets& assets = *loaded.assets;
    Audio& audio = *loaded.audio;
    FolderStorage storage(FolderStorage::playerDataDir());

    World world(assets, Backends{&renderer, &audio, &input, &window, &storage}, std::random_device{}());
    if (!loaded.soundFailure.empty()) world.log(loaded.soundFailure);
    startGame(world);

    const std::uint64_t perSecond = SDL_GetPerformanceFrequency();
    FramePacer pacer(perSecond, kStepsPerSecond);
    pacer.start(SDL_GetPerformanceCounter());
    // A closed window ends the program the game's own way: World sees the request in the
    // step's input, runs the room-end handlers (the settings save) and ends. Should it not,
    // the loop still stops a little later.
    int stepsLeft = -1;
    bool firstShown = false;
    while (!world.ended() && stepsLeft != 0) {
        world.step(); // input, the game, drawing and presenting, the sound's refill
        if (!firstShown && renderer.framesPresented() > 0) {
            firstShown = true;
            reportFirstFrame();
        }
        if (stepsLeft > 0) --stepsLeft;
        if (input.quitRequested() && stepsLeft < 0) {
            if (!world.ended()) world.endProgram(); // World already does on seeing the request
            stepsLeft = kStepsToEnd;
        }
        waitTicks(pacer.afterStep(SDL_GetPerformanceCounter()), perSecond);
    }
    return 0;
}

} // namespace

int main(int, char**) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fatal(std::string("SDL does not start: ") + SDL_GetError());
    int status = 0;
    try {
        status = run();
    } catch (const std::exception& e) {
        status = fatal(e.what());
    }
    SDL_Quit();
    return status;
}
