#include "apps/desktop/replay_playback.h"

#include "apps/desktop/foot_strip.h"
#include "apps/desktop/frame_loop.h"
#include "backends/desktop/sdl_window.h"
#include "engine/draw.h"
#include "engine/frame_pacer.h"
#include "engine/replay.h"
#include "engine/world.h"
#include "runs/replay_run.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {
constexpr int kStepsPerSecond = 60;
// Steps asked for faster than they run (a held arrow's repeat) queue up no further than this.
constexpr int kMostStepsOwed = 2;
// How long the strip tells the keys at the start.
constexpr std::int64_t kHintSteps = 3 * kStepsPerSecond;

// The viewer's strip at the foot of the picture: what the playback does and the key that
// matters now; nothing over the game once it plays on at its own speed.
std::string stripText(const PlaybackControl& c, bool over, std::int64_t step) {
    if (over) return "Replay over: Esc ends";
    if (c.paused()) return "Paused: Right steps";
    if (c.speed() != 1) return "Replay x" + std::to_string(c.speed());
    return step < kHintSteps ? "Replay: Space pauses" : "";
}

// While no step runs, the last frame drawn is shown again with the strip over it, so the
// window has a picture after being covered or resized and the strip tells what goes on.
class StillFrame {
  public:
    explicit StillFrame(World& w) : world_(w), draw_(w) {}
    ~StillFrame() { release(); }
    StillFrame(const StillFrame&) = delete;
    StillFrame& operator=(const StillFrame&) = delete;

    void show(std::int64_t step, const std::string& strip) {
        Renderer& r = world_.renderer();
        if (image_ >= 0 && (step != takenAt_ || !r.imageExists(image_))) release();
        if (image_ < 0) {
            image_ = r.captureLastFrame();
            takenAt_ = step;
        }
        r.beginFrame(world_.roomWidth(), world_.roomHeight());
        r.drawImageStretched(image_, 0, 0, world_.roomWidth(), world_.roomHeight());
        drawFootStrip(world_, draw_, strip);
        r.endFrame();
    }
    void release() {
        if (image_ >= 0) world_.renderer().freeImage(image_);
        image_ = -1;
    }

  private:
    World& world_;
    Draw draw_;
    ImageId image_ = -1;
    std::int64_t takenAt_ = -1;
};
} // namespace

PlaybackKey playbackKeyFor(std::int32_t key, std::uint16_t mod, bool repeat) {
    if (key == SDLK_RIGHT) return PlaybackKey::Step;
    if (repeat) return PlaybackKey::None;
    switch (key) {
    case SDLK_SPACE:
        return PlaybackKey::PauseResume;
    case SDLK_1:
    case SDLK_KP_1:
        return PlaybackKey::Speed1;
    case SDLK_2:
    case SDLK_KP_2:
        return PlaybackKey::Speed2;
    case SDLK_4:
    case SDLK_KP_4:
        return PlaybackKey::Speed4;
    case SDLK_ESCAPE:
        return PlaybackKey::End;
    case SDLK_F11:
        return PlaybackKey::WindowMode;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return (mod & KMOD_ALT) ? PlaybackKey::WindowMode : PlaybackKey::None;
    default:
        return PlaybackKey::None;
    }
}

void PlaybackControl::press(PlaybackKey key) {
    switch (key) {
    case PlaybackKey::PauseResume:
        paused_ = !paused_;
        owed_ = 0;
        break;
    case PlaybackKey::Step:
        if (paused_) owed_ = std::min(owed_ + 1, kMostStepsOwed);
        break;
    case PlaybackKey::Speed1:
        speed_ = 1;
        break;
    case PlaybackKey::Speed2:
        speed_ = 2;
        break;
    case PlaybackKey::Speed4:
        speed_ = 4;
        break;
    case PlaybackKey::End:
        ended_ = true;
        break;
    case PlaybackKey::WindowMode:
    case PlaybackKey::None:
        break;
    }
}

int PlaybackControl::stepsThisTick() {
    if (ended_) return 0;
    if (!paused_) return speed_;
    if (owed_ == 0) return 0;
    --owed_;
    return 1;
}

namespace {

// The viewer's side of one playback: its keys, the steps each tick runs, what it tells.
class Playback {
  public:
    Playback(World& world, ReplayCheck& check, const PlaybackOptions& options)
        : world_(world), check_(check), options_(options), still_(world) {
        // What the strip says; drawn over every frame the game draws.
        world.addOverlay([strip = strip_](World& w, Draw& d) { drawFootStrip(w, d, *strip); });
    }
    bool ended() const { return control_.ended(); }
    void takeKeys();
    bool runSteps(bool behind); // whether a step ran
    void tell();

  private:
    void say(const std::string& line) const {
        if (options_.verbose) std::fprintf(stderr, "eyebounce: %s\n", line.c_str());
    }
    void key(PlaybackKey key);
    // Whether the step about to run is drawn: only a tick's last, unless the loop is behind;
    // and at the run's end the one before its last. The last step of a run is the one that
    // leaves it (the next run's first moment, or the title's), never to be seen as its end.
    bool drawn(bool lastOfTick, bool behind) const {
        const std::int64_t i = check_.stepsRun(), n = check_.replay().steps;
        if (i + 1 >= n) return n < 2;
        return i + 2 == n || (lastOfTick && !behind);
    }

    World& world_;
    ReplayCheck& check_;
    const PlaybackOptions& options_;
    PlaybackControl control_;
    std::shared_ptr<std::string> strip_ = std::make_shared<std::string>();
    StillFrame still_;
    std::string shownScene_;
    bool differenceTold_ = false, endTold_ = false;
};

void Playback::takeKeys() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
            control_.press(PlaybackKey::End);
        else if (ev.type == SDL_KEYDOWN)
            key(playbackKeyFor(ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0));
    }
}

void Playback::key(PlaybackKey key) {
    const bool wasPaused = control_.paused();
    const int wasSpeed = control_.speed();
    control_.press(key);
    if (key == PlaybackKey::WindowMode) world_.window().setFullscreen(!world_.window().isFullscreen());
    if (control_.paused() != wasPaused) {
        world_.audio().setPaused(control_.paused()); // the sounds hold with the picture and go on with it
        say(std::string(control_.paused() ? "replay paused" : "replay resumed") + " at step " +
            std::to_string(check_.stepsRun()));
    }
    if (control_.speed() != wasSpeed) say("replay speed " + std::to_string(control_.speed()));
}

bool Playback::runSteps(bool behind) {
    const int steps = check_.finished() ? 0 : control_.stepsThisTick();
    *strip_ = stripText(control_, check_.finished(), check_.stepsRun());
    for (int i = 0; i < steps && !check_.finished(); ++i) {
        const bool draw = drawn(i + 1 == steps, behind);
        check_.beforeStep();
        world_.step(draw);
        check_.afterStep();
    }
    if (steps == 0) {
        world_.audio().update(); // a song playing on (the replay is over) keeps its buffers filled
        still_.show(check_.stepsRun(), *strip_); // no step ran: the strip still tells the same
    } else {
        still_.release();
    }
    if (steps > 0 && control_.paused()) say("replay stepped to step " + std::to_string(check_.stepsRun()));
    return steps > 0;
}

void Playback::tell() {
    const bool justEnded = check_.finished() && !endTold_;
    if (justEnded) {
        endTold_ = true;
        check_.finish();
    }
    if (check_.difference() && !differenceTold_) {
        differenceTold_ = true;
        say("the replay differs from step " + std::to_string(check_.difference()->step) +
            " on: " + check_.difference()->how);
    }
    if (justEnded)
        say(check_.difference()
                ? "replay ended after " + std::to_string(check_.stepsRun()) + " steps, not as recorded"
                : "replay ended: " + check_.summary().dump());
    // Once the run is over the room that follows it may have begun, unseen: the scene stays
    // the one on screen.
    if (options_.verbose && !endTold_) {
        if (std::string now = sceneLine(world_); now != shownScene_) {
            say(now);
            shownScene_ = std::move(now);
        }
    }
}

} // namespace

void runReplayLoop(World& world, ReplayCheck& check, const PlaybackOptions& options) {
    const std::uint64_t perSecond = SDL_GetPerformanceFrequency();
    FramePacer pacer(perSecond, kStepsPerSecond);
    pacer.start(SDL_GetPerformanceCounter());
    Playback playback(world, check, options);
    int ticksWithoutSteps = 0;
    while (!playback.ended()) {
        playback.takeKeys();
        const bool stepped = playback.runSteps(pacer.nextAlsoDue(SDL_GetPerformanceCounter()));
        playback.tell();
        if (options.afterTick) options.afterTick();
        const std::uint64_t wait = pacer.afterStep(SDL_GetPerformanceCounter());
        if (!options.paced) continue;
        ticksWithoutSteps = stepped ? 0 : ticksWithoutSteps + 1;
        // Paused, or played to its end, a second: nothing happens until a key comes, so the
        // loop waits for one, waking a few times a second for a song that plays on.
        if (ticksWithoutSteps >= kStepsPerSecond && wait > 0 && SdlInput::canWaitForEvents()) {
            SdlInput::waitForEvents(250);
            pacer.start(SDL_GetPerformanceCounter());
        } else {
            waitTicks(wait, perSecond);
        }
    }
}
