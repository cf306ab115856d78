// Eyebounce on the desktop: the command line, the SDL2/OpenAL backends, the game and the loop.
#define SDL_MAIN_HANDLED
#include "autopilot/demo_input.h"
#include "frontend/backends.h"
#include "frontend/command_line.h"
#include "frontend/frame_loop.h"
#include "frontend/frame_stats.h"
#include "frontend/menu_targets.h"
#include "game/game.h"
#include "platform/world.h"
#include "startup/globals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

int fatal(const std::string& message) {
    std::fprintf(stderr, "eyebounce: %s\n", message.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Eyebounce", message.c_str(), nullptr);
    return 1;
}

// EYEBOUNCE_VERBOSE set to anything but "" or "0".
bool verboseFromEnvironment() {
    const char* v = std::getenv("EYEBOUNCE_VERBOSE");
    return v && *v && std::string_view(v) != "0";
}

int run(const DesktopOptions& options, bool pads, FrameStats* stats) {
    std::unique_ptr<DesktopBackends> desktop;
    try {
        desktop = std::make_unique<DesktopBackends>(options);
    } catch (const AssetError& e) {
        return fatal(std::string("the game's files cannot be read: ") + e.what());
    }
    const std::uint64_t seed = std::random_device{}();
    Backends backends = desktop->forWorld();
    std::unique_ptr<autopilot::DemoInput> demo;
    if (options.autopilot) {
        demo = std::make_unique<autopilot::DemoInput>(desktop->input, autopilot::autopilotSeed(seed));
        backends.input = demo.get();
    }
    World world(*desktop->assets, backends, seed);
    if (demo) demo->attach(world);
    const bool verbose = options.verbose || verboseFromEnvironment();
    world.setLogToStderr(verbose);
    if (!desktop->soundFailure.empty()) world.log(desktop->soundFailure);
    if (!pads) world.log(std::string("No gamepads: ") + SDL_GetError());
    startGame(world);
    WorldMenuTargets shown(world);
    desktop->input.setMenuTargets(&shown);
    // A mode asked for on the command line is taken as if chosen with the window-mode
    // button: Init has just applied the saved one, and the next save keeps this one.
    if (options.fullscreen) {
        globals(world).fullscreen = *options.fullscreen ? 1 : 0;
        world.window().setFullscreen(*options.fullscreen);
    }
    FrameLoopOptions loop;
    loop.verbose = verbose;
    loop.stats = stats;
    runFrameLoop(world, desktop->renderer, desktop->input, loop);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ParsedCommandLine cl = parseCommandLine(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "eyebounce: %s\n\n%s", cl.error.c_str(), desktopUsage().c_str());
        return 2;
    }
    if (cl.options.help) {
        std::fputs(desktopUsage().c_str(), stdout);
        return 0;
    }
    if (cl.options.version) {
        std::fputs(desktopVersion().c_str(), stdout);
        return 0;
    }
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fatal(std::string("SDL does not start: ") + SDL_GetError());
    // Without gamepads the game is still whole: the mouse and the keys steer it.
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    int status = 0;
    FrameStats stats;
    try {
        status = run(cl.options, pads, cl.options.stats ? &stats : nullptr);
    } catch (const std::exception& e) {
        status = fatal(e.what());
    }
    SDL_Quit();
    if (cl.options.stats) std::printf("%s\n", stats.json().c_str());
    return status;
}
