// The playback's keys and its steps a tick: pause, single steps while paused, the speed.
#include "apps/desktop/replay_playback.h"

#include <SDL.h>
#include <gtest/gtest.h>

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
