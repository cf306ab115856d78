#pragma once
// eyebounce --replay: a recorded run played back in the window at its own pace. The window's
// keys belong to the viewer: Space pauses and resumes, the right arrow runs one step while
// paused, 1, 2 and 4 set the speed, F11 or Alt+Enter switch the window mode, and Escape (or
// closing the window) ends the playback. The game sees only the recorded input. Once the
// run has played to its end the last frame stays on screen until the viewer ends it.
#include <cstdint>
#include <functional>

class World;
class ReplayCheck;

enum class PlaybackKey { None, PauseResume, Step, Speed1, Speed2, Speed4, WindowMode, End };

// What a key pressed (`repeat`: the key held down repeats) means to the playback. Only the
// right arrow repeats, so holding it walks on step by step.
PlaybackKey playbackKeyFor(std::int32_t sdlKeycode, std::uint16_t sdlKeymod, bool repeat);

// Pausing, stepping and the speed, apart from the clock: the loop asks each tick of its
// pacer how many steps to run.
class PlaybackControl {
  public:
    void press(PlaybackKey key);
    // Steps to run this tick: the speed while playing; while paused, one for a step asked for.
    int stepsThisTick();

    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    bool ended() const { return ended_; }

  private:
    bool paused_ = false, ended_ = false;
    int speed_ = 1;
    int owed_ = 0; // steps asked for while paused, not yet run
};

struct PlaybackOptions {
    // The scene lines of the game's own loop, and a line for each pause, step, speed, the
    // first difference from the recording and the end of the replay.
    bool verbose = false;
    // Off: every tick at once, not by the clock (for tests).
    bool paced = true;
    // Called after every tick (for tests: the viewer's keys pushed as the playback goes).
    std::function<void()> afterTick;
};

// Plays the replay `check` was made for on `world`, 60 steps a second times the speed, until
// the viewer ends it. A run that played to its end has had check.finish().
void runReplayLoop(World& world, ReplayCheck& check, const PlaybackOptions& options = {});
