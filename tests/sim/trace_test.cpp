// The trace's view of the sound: what started in a step and what is still playing after it.
#include "backends/headless/headless.h"
#include "engine/types.h"
#include "game/game.h"
#include "tools/sim/runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
using OJson = nlohmann::ordered_json;
OJson playingAfterStep(HeadlessRig& rig) {
    rig.run(1);
    return traceStep(rig, 0)["playing"];
}
} // namespace

TEST(SimTrace, PlayingListsEverySoundStillSoundingWithItsGainAndLoop) {
    HeadlessRig rig;
    startGame(rig.world);
    rig.run(10); // in the title room, whose song loops at the music volume
    OJson playing = playingAfterStep(rig);
    ASSERT_EQ(playing.size(), 1u) << playing;
    const std::string song = playing[0]["asset"];
    EXPECT_EQ(playing[0], (OJson{{"asset", song}, {"gain", 0.8}, {"loop", true}}));
    const SoundHandle handle = rig.audio.playing().front().handle;

    rig.audio.play("snd_bounce", 0.5, 1, false);
    playing = playingAfterStep(rig);
    ASSERT_EQ(playing.size(), 2u) << playing;
    EXPECT_EQ(playing[1], (OJson{{"asset", "snd_bounce"}, {"gain", 0.5}, {"loop", false}}));
    // Neither a gain change nor a stop starts a sound, so only this list shows them.
    rig.audio.setGain(handle, 0.25);
    for (int i = 0; i < 120; ++i) playing = playingAfterStep(rig); // the bounce has ended meanwhile
    EXPECT_EQ(playing, OJson::array({{{"asset", song}, {"gain", 0.25}, {"loop", true}}}));
    EXPECT_TRUE(traceStep(rig, 0)["sounds"].empty());
    rig.audio.stop(handle);
    EXPECT_EQ(playingAfterStep(rig), OJson::array());
}
