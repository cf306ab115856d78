// Eyebounce in a web browser: the page's canvas, Web Audio, the pointer, touch and keys, the
// saves in the browser's storage, and 60 steps a second on the browser's animation frames. A
// page given a replay (by its address or a dropped file) plays it instead, with the viewer's
// keys of the page, and keeps nothing.
#include "autopilot/demo_input.h"
#include "autopilot/start_level.h"
#include "backends/web/web_backends.h"
#include "backends/web/web_js.h"
#include "engine/assets.h"
#include "engine/folder_storage.h"
#include "engine/frame_pacer.h"
#include "engine/replay.h"
#include "engine/world.h"
#include "game/game.h"
#include "runs/replay_run.h"
#include "screens/menu_targets.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr int kStepsPerSecond = 60;
constexpr std::uint64_t kTicksPerSecond = 1'000'000; // the pacer counts microseconds
// Animation frames come a little early or late; a step due within this much runs now rather
// than one frame later, so a 60 Hz display gets one step a frame.
constexpr std::uint64_t kEarly = kTicksPerSecond / kStepsPerSecond / 4;

// The page with "?autopilot" plays itself until the player moves, presses or taps (to watch,
// and to measure busy frames); with "&start-level=N" too, its first run begins at level N.
class AutopilotInput : public Input {
  public:
    AutopilotInput(Input& player, int startLevel, std::uint64_t seed)
        : demo_(player, autopilot::autopilotSeed(seed)), startLevel_(startLevel) {}
    void attach(World& world) {
        world_ = &world;
        demo_.attach(world);
    }
    InputState poll() override {
        startLevel_.beforeStep(*world_);
        return demo_.poll();
    }

  private:
    World* world_ = nullptr;
    autopilot::DemoInput demo_;
    autopilot::StartLevel startLevel_;
};

struct Game {
    std::unique_ptr<Assets> assets;
    WebRenderer renderer;
    std::unique_ptr<WebAudio> audio;
    WebInput input;
    std::unique_ptr<AutopilotInput> autopilot;
    WebWindow window;
    WebStorage storage{"/save"};
    std::unique_ptr<World> world;
    // A replay played back: its recorded input, its check, and a folder that is not kept.
    std::optional<Replay> replay;
    std::unique_ptr<ReplayInput> recorded;
    std::unique_ptr<FolderStorage> scratch;
    std::optional<ReplayCheck> check;
    std::unique_ptr<WorldMenuTargets> shown; // the buttons the keys move between
    FramePacer pacer{kTicksPerSecond, kStepsPerSecond};
    std::uint64_t due = 0;
    bool started = false;
};

void fail(const char* what) {
    std::fprintf(stderr, "eyebounce: %s\n", what);
    eb_error(what);
}

// One tick of a replay's playback: the steps the viewer's controls ask for (none while paused,
// up to four at a speed of four), only the last drawn. The steps run, or -1 once the viewer
// has ended it.
int replayTick(Game& g, bool draw) {
    ReplayCheck& check = *g.check;
    const int steps = check.finished() ? 0 : eb_replay_steps();
    if (steps < 0) return -1;
    int i = 0;
    for (; i < steps && !check.finished(); ++i) {
        const bool runsOut = check.stepsRun() + 1 >= check.replay().steps;
        check.beforeStep();
        g.world->step((draw && i + 1 == steps) || runsOut);
        check.afterStep();
        if (check.finished()) {
            check.finish();
            const auto& d = check.difference();
            eb_replay_over(!d, double(check.stepsRun()),
                           d ? ("differs from step " + std::to_string(d->step) + " on: " + d->how).c_str()
                             : check.summary().dump().c_str());
        }
    }
    return i;
}

// The replay the page was given (its bytes in a file of the page's memory), read and checked;
// refused with the reason when it cannot be played.
std::optional<Replay> pageReplay() {
    constexpr const char* kFile = "/replay.ebr";
    if (!std::filesystem::exists(kFile)) return std::nullopt;
    return readReplayFile(kFile);
}

EM_BOOL frame(double timeMs, void* data) {
    auto& g = *static_cast<Game*>(data);
    const auto now = std::uint64_t(timeMs * 1000);
    try {
        if (!g.started) {
            g.started = true;
            g.pacer.start(now);
            g.due = now;
        }
        if (!eb_running()) return EM_FALSE; // another tab has the game now
        if (now + kEarly < g.due) return EM_TRUE;
        for (;;) {
            const double before = emscripten_get_now();
            // Input, the game, the sound; drawn unless it is a catch-up step whose picture the
            // next one covers in this same frame.
            const bool draw = !g.pacer.nextAlsoDue(now + kEarly);
            const int ran = g.check ? replayTick(g, draw) : (g.world->step(draw), 1);
            if (ran < 0) return EM_FALSE;
            if (ran > 0) eb_stepped(emscripten_get_now() - before, g.world->roomName().c_str());
            if (g.world->ended()) { // Quit: the page says so, with a button that starts again
                eb_ended();
                return EM_FALSE;
            }
            const std::uint64_t wait = g.pacer.afterStep(now);
            if (wait > kEarly) {
                g.due = now + wait;
                break;
            }
        }
    } catch (const std::exception& e) {
        fail(e.what());
        return EM_FALSE;
    }
    return EM_TRUE;
}

} // namespace

int main() {
    try {
        startWebPage();
        auto* g = new Game; // lives as long as the page
        g->assets = Assets::load("/assets");
        g->renderer.preload(*g->assets);
        g->audio = std::make_unique<WebAudio>(*g->assets);
        try {
            g->replay = pageReplay();
        } catch (const ReplayError& e) {
            eb_replay_refused(e.what());
            return 0;
        }
        std::uint64_t seed = std::random_device{}();
        Input* input = &g->input;
        Storage* storage = &g->storage;
        if (g->replay) {
            seed = g->replay->start.seed;
            g->recorded = std::make_unique<ReplayInput>(*g->replay);
            input = g->recorded.get();
            g->scratch = std::make_unique<FolderStorage>("/scratch");
            storage = g->scratch.get();
        } else if (eb_query_number("autopilot", -1) >= 0) {
            g->autopilot =
                std::make_unique<AutopilotInput>(g->input, int(eb_query_number("start-level", -1)), seed);
            input = g->autopilot.get();
        }
        g->world = std::make_unique<World>(
            *g->assets, Backends{&g->renderer, g->audio.get(), input, &g->window, storage}, seed);
        if (g->autopilot) g->autopilot->attach(*g->world);
        // The game's debug log reaches the console only with "?verbose".
        g->world->setLogToStderr(eb_query_number("verbose", -1) >= 0);
        g->shown = std::make_unique<WorldMenuTargets>(*g->world);
        g->input.setMenuTargets(g->shown.get());
        startGame(*g->world);
        if (g->replay) {
            try {
                g->check.emplace(*g->world, *g->replay);
            } catch (const ReplayError& e) {
                eb_replay_refused(e.what());
                return 0;
            }
        }
        emscripten_request_animation_frame_loop(frame, g);
    } catch (const std::exception& e) {
        fail(e.what());
        return 1;
    }
    return 0;
}
