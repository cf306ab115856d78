// Eyebounce on the desktop: the command line, the SDL2/OpenAL backends, the game and the loop.
#define SDL_MAIN_HANDLED
#include "apps/desktop/backends.h"
#include "apps/desktop/command_line.h"
#include "apps/desktop/frame_loop.h"
#include "apps/desktop/frame_stats.h"
#include "apps/desktop/key_help.h"
#include "apps/desktop/replay_keeper.h"
#include "apps/desktop/replay_playback.h"
#include "apps/desktop/window_mode.h"
#include "autopilot/autopilot.h"
#include "autopilot/demo_input.h"
#include "backends/desktop/sdl_window.h"
#include "engine/replay.h"
#include "engine/save_notice.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "runs/replay_run.h"
#include "screens/menu_targets.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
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

// The log goes to stderr with --verbose or EYEBOUNCE_VERBOSE; a sound that did not start is
// told first. Whether it is verbose.
bool startLog(World& world, const DesktopOptions& options, const DesktopBackends& desktop) {
    const bool verbose = options.verbose || verboseFromEnvironment();
    world.setLogToStderr(verbose);
    if (!desktop.soundFailure.empty()) world.log(desktop.soundFailure);
    return verbose;
}

// With no display to reach, SDL falls back on a video driver that shows nothing, and the game
// would play on where nobody sees it. Such a driver is taken only when asked for by name.
bool windowless(const char* driver) {
    const std::string_view d = driver ? driver : "";
    return d == "offscreen" || d == "dummy" || d == "evdev";
}

int badReplay(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "eyebounce: \"%s\" %s\n", file.c_str(), why.c_str());
    return 2;
}

std::unique_ptr<DesktopBackends> openDesktop(const DesktopOptions& options, std::string& failure) {
    try {
        return std::make_unique<DesktopBackends>(options);
    } catch (const AssetError& e) {
        failure = std::string("the game's files cannot be read: ") + e.what();
        return nullptr;
    }
}

// The window shows a recorded run; the game sees only its input and keeps nothing.
int playBack(const DesktopOptions& options, const Replay& replay) {
    std::string failure;
    std::unique_ptr<DesktopBackends> desktop = openDesktop(options, failure);
    if (!desktop) return fatal(failure);
    ReplayInput recorded(replay);
    Backends backends = desktop->forWorld();
    backends.input = &recorded;
    World world(*desktop->assets, backends, replay.start.seed);
    const bool verbose = startLog(world, options, *desktop);
    startGame(world);
    std::optional<ReplayCheck> check;
    try {
        check.emplace(world, replay);
    } catch (const ReplayError& e) {
        return badReplay(options.replay, e.what());
    }
    if (options.fullscreen) world.window().setFullscreen(*options.fullscreen);
    PlaybackOptions playback;
    playback.verbose = verbose;
    runReplayLoop(world, *check, playback);
    if (const auto& d = check->difference())
        std::fprintf(stderr, "eyebounce: the replay differs from step %lld on: %s\n",
                     static_cast<long long>(d->step), d->how.c_str());
    else if (check->finished())
        std::printf("%s\n", check->summary().dump().c_str());
    return 0;
}

int run(const DesktopOptions& options, bool pads, FrameStats* stats) {
    std::string failure;
    std::unique_ptr<DesktopBackends> desktop = openDesktop(options, failure);
    if (!desktop) return fatal(failure);
    const std::uint64_t seed = std::random_device{}();
    Backends backends = desktop->forWorld();
    std::unique_ptr<autopilot::DemoInput> demo;
    if (options.autopilot) {
        demo = std::make_unique<autopilot::DemoInput>(desktop->input, autopilot::autopilotSeed(seed));
        backends.input = demo.get();
    }
    World world(*desktop->assets, backends, seed);
    if (demo) demo->attach(world);
    const bool verbose = startLog(world, options, *desktop);
    if (!pads) world.log(std::string("No gamepads: ") + SDL_GetError());
    if (!desktop->savesRefused.empty())
        std::fprintf(stderr, "eyebounce: %s: this copy plays without saving\n",
                     desktop->savesRefused.c_str());
    startGame(world);
    WorldMenuTargets shown(world);
    desktop->input.setMenuTargets(&shown);
    // A mode asked for on the command line is taken as if chosen with the window-mode
    // button: Init has just applied the saved one, and the next save keeps this one.
    if (options.fullscreen) {
        globals(world).fullscreen = *options.fullscreen ? 1 : 0;
        world.window().setFullscreen(*options.fullscreen);
    }
    // Every run is recorded; the keeper writes it to replays/ on a thread of its own.
    ReplayKeeper keeper(desktopDataDir(options) / "replays");
    RunRecorder recorder(world, seed);
    recorder.onRun = [&](Replay&& r) { keeper.keep(std::move(r)); };
    WindowModeKey windowKey(world);
    recorder.beforeRoomStart = [&](const std::string&) { windowKey.settle(); };
    auto logKept = [&] {
        for (std::string& line : keeper.takeLog()) world.log(std::move(line));
    };
    KeyHelp help;
    world.addOverlay([&help](World& w, Draw& d) { help.draw(w, d); });
    FrameLoopOptions loop;
    loop.verbose = verbose;
    loop.stats = stats;
    loop.beforeStep = [&] { recorder.beforeStep(); };
    std::string shownLit;
    loop.afterStep = [&] {
        recorder.afterStep();
        logKept();
        help.step(helpScreenOf(world), desktop->input.keysSteer(), desktop->input.padLastUsed());
        // The verbose log tells the button lit, the one a press of Enter or a click lands on.
        if (!verbose) return;
        if (std::string lit = litButtonName(world); lit != shownLit) {
            std::fprintf(stderr, "eyebounce: lit: %s\n", lit.empty() ? "none" : lit.c_str());
            shownLit = std::move(lit);
        }
    };
    loop.windowModeKey = [&] { windowKey.press(recorder.recording()); };
    runFrameLoop(world, desktop->renderer, desktop->input, loop);
    recorder.stop();
    windowKey.settle();
    keeper.flush();
    logKept();
    reportLastSaves(world, stderr);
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
    // "best" and "last" are the kept runs of that name; a file so named is ./best.
    if (cl.options.replay == "best" || cl.options.replay == "last") {
        const std::filesystem::path dir = desktopDataDir(cl.options) / "replays";
        const std::optional<std::filesystem::path> kept = keptReplay(dir, cl.options.replay);
        if (!kept) {
            std::fprintf(stderr, "eyebounce: no run is kept in %s yet: play one first\n",
                         dir.string().c_str());
            return 2;
        }
        cl.options.replay = kept->string();
    }
    // A replay that cannot be played is told before any window opens.
    Replay replay;
    if (!cl.options.replay.empty()) {
        try {
            replay = readReplayFile(cl.options.replay);
        } catch (const ReplayError& e) {
            return badReplay(cl.options.replay, e.what());
        }
    }
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fatal(std::string("SDL does not start: ") + SDL_GetError());
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (windowless(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
        std::fputs("eyebounce: no display to open the window on: start the game in a desktop "
                   "session (DISPLAY or WAYLAND_DISPLAY set)\n",
                   stderr);
        SDL_Quit();
        return 1;
    }
    // Without gamepads the game is still whole: the mouse and the keys steer it.
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    int status = 0;
    FrameStats stats;
    try {
        status = cl.options.replay.empty() ? run(cl.options, pads, cl.options.stats ? &stats : nullptr)
                                           : playBack(cl.options, replay);
    } catch (const std::exception& e) {
        status = fatal(e.what());
    }
    SDL_Quit();
    if (cl.options.stats) std::printf("%s\n", stats.json().c_str());
    return status;
}
