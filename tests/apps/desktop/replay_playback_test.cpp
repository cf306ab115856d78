// The playback's keys and its steps a tick: pause, single steps while paused, the speed.
#include "apps/desktop/replay_playback.h"
#include "backends/headless/headless.h"
#include "engine/null_backends.h"
#include "engine/replay.h"
#include "game/game.h"
#include "runs/replay_run.h"
#include "support/sdl_dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReplayPlaybackKeys, OnlyTheRightArrowRepeats) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        PlaybackKey once, repeated;
    } cases[] = {
        {SDLK_SPACE, 0, PlaybackKey::PauseResume, PlaybackKey::None},
        {SDLK_RIGHT, 0, PlaybackKey::Step, PlaybackKey::Step},
        {SDLK_1, 0, PlaybackKey::Speed1, PlaybackKey::None},
        {SDLK_KP_2, 0, PlaybackKey::Speed2, PlaybackKey::None},
        {SDLK_4, 0, PlaybackKey::Speed4, PlaybackKey::None},
        {SDLK_3, 0, PlaybackKey::None, PlaybackKey::None},
        {SDLK_ESCAPE, 0, PlaybackKey::End, PlaybackKey::None},
        {SDLK_F11, 0, PlaybackKey::WindowMode, PlaybackKey::None},
        {SDLK_RETURN, KMOD_LALT, PlaybackKey::WindowMode, PlaybackKey::None},
        {SDLK_RETURN, 0, PlaybackKey::None, PlaybackKey::None},
        {SDLK_LEFT, 0, PlaybackKey::None, PlaybackKey::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playbackKeyFor(c.key, c.mod, false), c.once) << SDL_GetKeyName(c.key);
        EXPECT_EQ(playbackKeyFor(c.key, c.mod, true), c.repeated) << SDL_GetKeyName(c.key);
    }
}

// The steps of the next ticks after each key in turn.
std::vector<int> ticksAfter(PlaybackControl& c, std::vector<PlaybackKey> keys, int ticks) {
    for (PlaybackKey k : keys) c.press(k);
    std::vector<int> out;
    for (int i = 0; i < ticks; ++i) out.push_back(c.stepsThisTick());
    return out;
}

TEST(ReplayPlaybackControl, PausesStepsAndChangesSpeed) {
    using K = PlaybackKey;
    PlaybackControl c;
    EXPECT_EQ(ticksAfter(c, {}, 2), (std::vector{1, 1}));
    EXPECT_EQ(ticksAfter(c, {K::Speed4}, 2), (std::vector{4, 4}));
    // The right arrow does nothing while playing.
    EXPECT_EQ(ticksAfter(c, {K::Step}, 1), (std::vector{4}));
    // Paused: nothing runs but a step asked for, one a tick; a speed chosen waits for the resume.
    EXPECT_EQ(ticksAfter(c, {K::PauseResume}, 2), (std::vector{0, 0}));
    EXPECT_TRUE(c.paused());
    EXPECT_EQ(ticksAfter(c, {K::Step}, 2), (std::vector{1, 0}));
    EXPECT_EQ(ticksAfter(c, {K::Step, K::Speed2}, 2), (std::vector{1, 0}));
    // A held arrow's repeat runs ahead of the ticks: only two steps queue up.
    EXPECT_EQ(ticksAfter(c, {K::Step, K::Step, K::Step, K::Step}, 3), (std::vector{1, 1, 0}));
    // Steps still owed are dropped on resuming.
    EXPECT_EQ(ticksAfter(c, {K::Step, K::PauseResume}, 2), (std::vector{2, 2}));
    EXPECT_EQ(ticksAfter(c, {K::Speed1}, 1), (std::vector{1}));
    EXPECT_FALSE(c.ended());
    EXPECT_EQ(ticksAfter(c, {K::End}, 1), (std::vector{0}));
    EXPECT_TRUE(c.ended());
}

} // namespace

namespace {

// The golden short run, played in the viewer's loop (unpaced) on the headless renderer until
// it has ended and the viewer presses Escape.
class ReplayPlaybackEnd : public SdlDummyVideo {};

TEST_F(ReplayPlaybackEnd, TheLastFrameIsTheRunsOwnEndNotTheNextRunsStart) {
    const Replay replay = readReplayFile(EYEBOUNCE_ASSET_DIR "/../tests/golden/short.ebr");
    ASSERT_EQ(replay.ended, "gameover");
    // As the desktop plays one: the recorded input, nothing saved.
    const std::unique_ptr<Assets> assets = loadGameAssets();
    HeadlessRenderer renderer;
    NullAudio audio;
    ReplayInput input(replay);
    HeadlessWindow window;
    MemoryStorage storage;
    World world(*assets, Backends{&renderer, &audio, &input, &window, &storage}, replay.start.seed);
    startGame(world);
    ReplayCheck check(world, replay);
    PlaybackOptions options;
    options.paced = false;
    // The still frame on screen once the run is over: the picture captured from the last
    // frame drawn, the strip over it.
    int ticksOver = 0;
    std::vector<RecordedDraw> shown;
    options.afterTick = [&] {
        if (!check.finished() || ++ticksOver > 3) return;
        const std::vector<RecordedDraw>& still = renderer.lastFrame();
        if (!still.empty() && still.front().op == RecordedDraw::Op::Image)
            if (const HeadlessRenderer::StoredImage* image = renderer.image(still.front().image))
                shown = image->calls;
        if (ticksOver == 3) { // the end shown for a few ticks, then Escape
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&ev);
        }
    };
    runReplayLoop(world, check, options);
    EXPECT_FALSE(check.difference()) << check.difference()->how;
    EXPECT_EQ(check.stepsRun(), replay.steps);
    ASSERT_FALSE(shown.empty());
    std::string text;
    bool paddle = false;
    for (const RecordedDraw& d : shown) {
        if (d.op == RecordedDraw::Op::Glyph) text += d.ch;
        if (d.op == RecordedDraw::Op::Sprite && d.spriteName.starts_with("spr_paddle")) paddle = true;
    }
    // The results screen whole: its buttons, and no paddle of a next run drawn over it.
    EXPECT_NE(text.find("Play Again"), std::string::npos) << text;
    EXPECT_FALSE(paddle);
}

} // namespace
