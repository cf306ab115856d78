#pragma once
// The desktop game's loop: 60 steps a second by the wall clock, until the game ends; while
// the picture stands still it wakes only for input or a few times a second (StepSchedule).
#include <cstdint>
#include <functional>
#include <string>

class World;
class SdlRenderer;
class SdlInput;
class FrameStats;

struct FrameLoopOptions {
    // A line on standard error whenever the room or the screen in front changes (a menu,
    // play, the pause or game-over screen) and when the window mode switches.
    bool verbose = false;
    // When set, every step's time and every shown frame are counted in it (and, with
    // `verbose`, a step slower than 2 ms is logged).
    FrameStats* stats = nullptr;
    // Called around every step of the world (the replay recorder's watch).
    std::function<void()> beforeStep, afterStep;
    // F11 or Alt+Enter; unset: toggleWindowMode.
    std::function<void()> windowModeKey;
};

// Runs the world's steps until the game ends itself or, after the window was closed, has
// had its few steps to save and stop.
void runFrameLoop(World& world, SdlRenderer& renderer, SdlInput& input, const FrameLoopOptions& options = {});

// What is in front, as the verbose log tells it: the room, its screen and the window mode.
std::string sceneLine(World& world);
// Sleeps for that many ticks of a clock running at `perSecond`.
void waitTicks(std::uint64_t ticks, std::uint64_t perSecond);
