#include "apps/desktop/frame_loop.h"

#include "apps/desktop/frame_stats.h"
#include "apps/desktop/key_help.h"
#include "apps/desktop/step_schedule.h"
#include "apps/desktop/window_mode.h"
#include "backends/desktop/sdl_renderer.h"
#include "backends/desktop/sdl_window.h"
#include "engine/world.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kStepsPerSecond = 60;
// After the window closes the game gets at most this many steps to save and stop.
constexpr int kStepsToEnd = 120;

// When the program started, near enough (as it was loaded). The first steps are counted from
// there, so the start-up room's wait overlaps with the loading before the loop: the loop
// starts a step or two behind and catches up undrawn, as after any stall.
const std::uint64_t kProgramStart = SDL_GetPerformanceCounter();

// For the start-up benchmark: when the first frame is on screen, by the wall clock.
void reportFirstFrame() {
    if (!std::getenv("EYEBOUNCE_TIMING")) return;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::fprintf(stderr, "eyebounce: first frame presented at %lld ns\n", static_cast<long long>(ns));
}

} // namespace

void waitTicks(std::uint64_t ticks, std::uint64_t perSecond) {
    if (ticks == 0) return;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 1'000'000'000ull / perSecond));
}

std::string sceneLine(World& w) {
    const HelpScreen s = helpScreenOf(w); // the tutorial's pages count as the menu here
    const char* screen = s == HelpScreen::Paused     ? "paused"
                         : s == HelpScreen::GameOver ? "game over"
                         : s == HelpScreen::Play     ? "playing"
                                                     : "menu";
    return "room " + w.roomName() + ", " + screen +
           (w.window().isFullscreen() ? ", fullscreen" : ", windowed");
}

void runFrameLoop(World& world, SdlRenderer& renderer, SdlInput& input, const FrameLoopOptions& options) {
    // Only the program's first loop starts where the program did.
    static bool first = true;
    std::string shownScene;
    const std::uint64_t perSecond = SDL_GetPerformanceFrequency();
    StepSchedule schedule(perSecond, kStepsPerSecond);
    schedule.start(std::exchange(first, false) ? kProgramStart : SDL_GetPerformanceCounter());
    // A closed window ends the program the game's own way: World sees the request in the
    // step's input, runs the room-end handlers (the settings save) and ends. Should it not,
    // the loop still stops a little later.
    int stepsLeft = -1;
    bool firstShown = false;
    const std::uint64_t t0 = SDL_GetPerformanceCounter();
    auto ms = [&](std::uint64_t ticks) { return double(ticks) * 1000.0 / double(perSecond); };
    auto sinceStart = [&](std::uint64_t at) {
        return double(std::int64_t(at - t0)) * 1000.0 / double(perSecond);
    };
    while (!world.ended() && stepsLeft != 0) {
        const std::uint64_t stepStart = SDL_GetPerformanceCounter();
        const std::uint64_t shownBefore = renderer.framesPresented();
        const std::uint64_t renderedBefore = renderer.framesRendered();
        const StepSchedule::Step step = schedule.beginStep(stepStart);
        // Input, the game, drawing and presenting (but for steps whose picture nobody would
        // see), the sound's refill.
        input.holdEvents(step.quiet);
        if (options.beforeStep) options.beforeStep();
        world.step(step.drawn);
        if (options.afterStep) options.afterStep();
        input.holdEvents(false);
        const bool shown = renderer.framesPresented() != shownBefore;
        // The step's own work, without the wait for the display to take the frame.
        if (options.stats) {
            const double stepMs =
                ms(SDL_GetPerformanceCounter() - stepStart - (shown ? renderer.lastPresentCost() : 0));
            options.stats->addStep(stepMs);
            if (options.verbose && stepMs > kSlowStepMs)
                std::fprintf(stderr, "eyebounce: step %llu took %.3f ms (room %s)\n",
                             static_cast<unsigned long long>(options.stats->steps()), stepMs,
                             world.roomName().c_str());
        }
        if (!firstShown && renderer.framesPresented() > 0) {
            firstShown = true;
            reportFirstFrame();
        }
        if (input.takeFullscreenToggle()) {
            if (options.windowModeKey) options.windowModeKey();
            else
                toggleWindowMode(world);
        }
        if (options.verbose) {
            if (std::string now = sceneLine(world); now != shownScene) {
                std::fprintf(stderr, "eyebounce: %s\n", now.c_str());
                shownScene = std::move(now);
            }
        }
        if (stepsLeft > 0) --stepsLeft;
        if (input.quitRequested() && stepsLeft < 0) {
            if (!world.ended()) world.endProgram(); // World already does on seeing the request
            stepsLeft = kStepsToEnd;
        }
        // A drawn step made of the same calls as the frame before shows what is there already.
        const bool still = step.drawn && renderer.framesRendered() == renderedBefore;
        // (Asked only of a still step: the loop waits after one alone.)
        const bool mayWait = still && stepsLeft < 0 && !world.ended() && SdlInput::canWaitForEvents();
        StepSchedule::Wait wait = schedule.afterStep(SDL_GetPerformanceCounter(), still, mayWait);
        if (options.stats && !shown) options.stats->addStillFrame();
        if (options.stats && shown)
            options.stats->addFrame(sinceStart(renderer.lastPresentTicks()), sinceStart(schedule.lastDue()),
                                    ms(renderer.lastPresentCost()));
        if (wait.forInput) {
            // Rounded up, so the wait ends with the last owed step due, not just before it.
            const int waitMs = int((wait.ticks * 1000 + perSecond - 1) / perSecond);
            const bool byInput = SdlInput::waitForEvents(waitMs);
            wait = schedule.woke(SDL_GetPerformanceCounter(), byInput);
        }
        waitTicks(wait.ticks, perSecond);
    }
}
