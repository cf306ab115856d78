// CPU to draw one busy frame of the game room on the SDL renderer: the background, a
// full-room rectangle, 40 sprites (ships, eyes, balls, some flat, some added), a line of
// text and the level counter, then the present; and one frame as play draws it (PlayFrame). Process CPU time
// is what counts (a GL driver may draw on threads of its own).
//   eyebounce_desktop_bench                      # SDL's own choice of renderer (needs a display)
//   SDL_VIDEODRIVER=dummy eyebounce_desktop_bench --software
#include "backends/desktop/sdl_renderer.h"
#include "backends/desktop/sdl_window.h"
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/game.h"
#include "runs/replay_run.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

bool gSoftware = false;

void drawBusyFrame(SdlRenderer& r, World& world, const Assets& a, int tick) {
    static const char* kSprites[] = {"spr_ship",   "spr_eye",   "spr_ball",
                                     "spr_bumper", "spr_laser", "spr_debris"};
    r.beginFrame(96, 160);
    if (const Sprite* bg = a.sprite("spr_background0")) r.drawSprite({bg, 0, bg->originX, bg->originY});
    r.fillRect(0, 0, 96, 160, kBlack, 0.25);
    for (int i = 0; i < 40; ++i) {
        const Sprite* s = a.sprite(kSprites[i % 6]);
        if (!s) s = a.sprites().begin()->second.get();
        SpriteDraw d{s, i + tick,     8.0 + (i * 13) % 80, 10.0 + (i * 29) % 140, i % 5 ? 1.0 : -1.0,
                     1, double(i * 9)};
        d.flat = i % 7 == 0;
        d.blend = d.flat ? Color::hex(0xFF4040) : kWhite;
        if (i % 8 == 0) r.setBlendMode(BlendMode::Additive);
        r.drawSprite(d);
        if (i % 8 == 0) r.setBlendMode(BlendMode::Normal);
    }
    TextStyle small;
    world.draw().text(4, 150, "[spr_currency] 1234  Spawns 2 ghost balls.", small);
    TextStyle counter;
    counter.font = "fnt_cyber";
    counter.halign = HAlign::Center;
    world.draw().text(48, 20, "25", counter);
    r.endFrame();
}

// A frame shaped like one in play: an opaque background, walls just past the room's edges,
// a ball with its fading after-images moving down, an eye and a laser turned, a tinted
// sprite, a few upright ones and the pause button; a few hundred pixels change a frame.
void drawPlayFrame(SdlRenderer& r, World&, const Assets& a, int tick) {
    auto sprite = [&](const char* name) {
        const Sprite* s = a.sprite(name);
        return s ? s : a.sprites().begin()->second.get();
    };
    r.beginFrame(96, 160);
    const Sprite* bg = sprite("spr_background0");
    r.drawSprite({bg, 0, bg->originX, bg->originY});
    const Sprite* wall = sprite("spr_glass");
    r.drawSprite({wall, 0, -8, -8, 14, 1});
    r.drawSprite({wall, 0, -8, 0, 1, 22});
    r.drawSprite({wall, 0, 96, 0, 1, 22});
    const double y = 20 + tick % 120;
    for (int i = 8; i > 0; --i)
        r.drawSprite(SpriteDraw{sprite("spr_ball"), 0, 48, y - 4 * i, 1, 1, 0, kWhite, 0.05 * (9 - i)});
    r.drawSprite({sprite("spr_ball"), 0, 48, y});
    r.drawSprite({sprite("spr_eye"), tick / 8, 30, 40, 1, 1, double(tick % 360)});
    r.drawSprite({sprite("spr_laser"), 0, 60, 90, 1, 1, 233});
    r.drawSprite(SpriteDraw{sprite("spr_bumper"), 0, 20, 120, 1, 1, 0, Color::hex(0x808080)});
    for (int i = 0; i < 4; ++i) r.drawSprite({sprite("spr_debris"), i, 10.0 + 20 * i, 140});
    r.drawSprite({sprite("spr_icon_pause"), 0, 84, 8});
    r.endFrame();
}

// The same loop with an empty frame (changing each time, so it is presented): the cost of
// presenting the surface in the window, to tell drawing from presenting.
void drawEmptyFrame(SdlRenderer& r, World&, const Assets&, int tick) {
    r.beginFrame(96, 160);
    r.fillRect(tick % 96, 0, tick % 96 + 1, 1, kWhite, 1);
    r.endFrame();
}

// A frame that differs from the last one everywhere (the whole room in a new colour): the
// cost of blowing up and sending every pixel.
void drawChangedFrame(SdlRenderer& r, World&, const Assets&, int tick) {
    r.beginFrame(96, 160);
    r.fillRect(0, 0, 96, 160, Color{std::uint8_t(tick), std::uint8_t(tick * 3), 200}, 1);
    r.endFrame();
}

// The busy frame again and again, unchanged: what a still screen costs (the calls noted and
// hashed, nothing drawn or presented).
void drawStillFrame(SdlRenderer& r, World& world, const Assets& a, int) { drawBusyFrame(r, world, a, 0); }

template <auto drawFrame> void BM_Frame(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    {
        std::unique_ptr<Assets> assets = loadGameAssets();
        SdlWindow window("Eyebounce bench", 576, 960);
        SdlRenderer renderer(window.handle(), gSoftware);
        renderer.setSurfaceSize(96, 160); // pixels 1
        World world(*assets, Backends{&renderer});
        state.SetLabel(renderer.driverName());
        int tick = 0;
        drawFrame(renderer, world, *assets, tick++); // textures are made on first use
        for (auto _ : state) drawFrame(renderer, world, *assets, tick++);
    }
    SDL_Quit();
}
// The game itself playing a golden replay in a window of six times the room: each step's
// game, drawing and presenting, over and over again (the replay starts over at its end).
// Every step is drawn, as the desktop loop draws them.
void BM_ReplayStep(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    {
        const auto file = std::filesystem::path(__FILE__).parent_path() / "../../tests/golden/short.ebr";
        const Replay replay = readReplayFile(file.string());
        std::unique_ptr<Assets> assets = loadGameAssets();
        SdlWindow window("Eyebounce bench", 576, 960);
        SdlRenderer renderer(window.handle(), gSoftware);
        state.SetLabel(renderer.driverName());
        std::optional<ReplayInput> input;
        std::optional<World> world;
        std::optional<ReplayCheck> check;
        auto start = [&] {
            check.reset();
            world.reset();
            input.emplace(replay);
            Backends backends{&renderer};
            backends.input = &*input;
            world.emplace(*assets, backends, replay.start.seed);
            startGame(*world);
            check.emplace(*world, replay);
        };
        start();
        for (auto _ : state) {
            if (check->finished() || world->ended()) {
                state.PauseTiming();
                start();
                state.ResumeTiming();
            }
            check->beforeStep();
            world->step(true);
            check->afterStep();
        }
    }
    SDL_Quit();
}
BENCHMARK(BM_ReplayStep)->Name("ReplayStep")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<drawBusyFrame>)->Name("BusyFrame")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<drawPlayFrame>)->Name("PlayFrame")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<drawStillFrame>)
    ->Name("StillFrame")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<drawChangedFrame>)
    ->Name("PresentAllChanged")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<drawEmptyFrame>)
    ->Name("PresentOnly")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--software") == 0) gSoftware = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
