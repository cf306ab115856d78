/*
 * Checks that the headless audio measures a sound in updates, 60 to a second, and keeps its record
 * of started sounds apart from those still playing. The suite loads the assets once and shares
 * them, while each test gets a fresh audio object built on them. Time moves on only when a test
 * calls update.
 */
#include "platform/headless/headless.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// The game's own sounds: their lengths come from sounds.json, so the test reads them there.
struct HeadlessAudioTest : ::testing::Test {
    // Ownership leaves the smart pointer here, so TearDownTestSuite has to delete the assets.
    static void SetUpTestSuite() { assets = loadGameAssets().release(); }
    static void TearDownTestSuite() { delete assets; }
    // More than 0.05 seconds is over 2.4 updates even at pitch 1.25, so the sound outlasts the
    // single update in the recording test.
    static const SoundInfo& someSound() {
        for (const auto& [name, info] : assets->sounds())
            if (info.seconds > 0.05 && !name.starts_with("snd_song")) return info;
        throw std::runtime_error("no sound effect in the manifest");
    }
    // Updates until the handle stops; the number of updates it lasted.
    static int stepsPlayed(HeadlessAudio& audio, SoundHandle h) {
        // The cap lets a sound that never stops fail on its count instead of hanging the test.
        int n = 0;
        while (audio.isPlaying(h) && n < 100000) audio.update(), ++n;
        return n;
    }
    static inline Assets* assets = nullptr;
    HeadlessAudio audio{*assets};
};
} // namespace

TEST_F(HeadlessAudioTest, ASoundLastsItsLengthAtItsPitch) {
    const SoundInfo& snd = someSound();
    for (double pitch : {1.0, 2.0, 0.5, 0.97}) {
        SCOPED_TRACE(pitch);
        SoundHandle h = audio.play(snd.name, 1, pitch, false);
        // Half a second at pitch 2 would be 0.5 * 60 / 2 = 15 updates, and a part step rounds up.
        // The 1e-9 keeps a rounding error just above a whole number from adding a step.
        EXPECT_EQ(stepsPlayed(audio, h), int(std::ceil(snd.seconds * 60 / pitch - 1e-9)));
    }
}

TEST_F(HeadlessAudioTest, RecordsWhatStartsAndUnknownSoundsLastOneStep) {
    const SoundInfo& snd = someSound();
    SoundHandle a = audio.play(snd.name, 0.5, 1.25, false);
    SoundHandle b = audio.play("snd_nothing_like_it", 0.7, 1, false);
    EXPECT_NE(a, b);
    ASSERT_EQ(audio.started().size(), 2u);
    const PlayedSound& first = audio.started()[0];
    EXPECT_EQ(first.asset, snd.name);
    EXPECT_DOUBLE_EQ(first.gain, 0.5);
    EXPECT_DOUBLE_EQ(first.pitch, 1.25);
    EXPECT_FALSE(first.loop);
    EXPECT_EQ(first.handle, a);
    EXPECT_EQ(audio.started()[1].asset, "snd_nothing_like_it");

    EXPECT_TRUE(audio.isAssetPlaying("snd_nothing_like_it"));
    audio.update();
    EXPECT_FALSE(audio.isPlaying(b));
    audio.clearStarted();
    EXPECT_TRUE(audio.started().empty());
    EXPECT_TRUE(audio.isPlaying(a)); // clearing the record stops nothing
}

TEST_F(HeadlessAudioTest, LoopsPlayUntilStoppedByHandleOrAsset) {
    const SoundInfo& snd = someSound();
    SoundHandle loop1 = audio.play(snd.name, 1, 1, true);
    SoundHandle loop2 = audio.play(snd.name, 1, 1, true);
    SoundHandle other = audio.play("snd_unknown", 1, 1, true);
    for (int i = 0; i < 10000; ++i) audio.update();
    EXPECT_TRUE(audio.isPlaying(loop1) && audio.isPlaying(loop2) && audio.isPlaying(other));

    audio.stop(loop1);
    EXPECT_FALSE(audio.isPlaying(loop1));
    EXPECT_TRUE(audio.isAssetPlaying(snd.name)); // the other instance goes on
    audio.stopAsset(snd.name);
    EXPECT_FALSE(audio.isPlaying(loop2));
    EXPECT_FALSE(audio.isAssetPlaying(snd.name));
    EXPECT_TRUE(audio.isPlaying(other));
    audio.stop(12345); // an unknown handle is no error
    // Only the unknown looping sound is left: stopped sounds leave the list.
    EXPECT_EQ(audio.playing().size(), 1u);
}

TEST_F(HeadlessAudioTest, SetGainChangesOnlyThatHandle) {
    SoundHandle a = audio.play("snd_a", 1, 1, true);
    SoundHandle b = audio.play("snd_a", 1, 1, true);
    audio.setGain(a, 0.25);
    EXPECT_DOUBLE_EQ(audio.gainOf(a), 0.25);
    EXPECT_DOUBLE_EQ(audio.gainOf(b), 1);
    audio.stop(a);
    // A stopped handle reads -1, which can't be mistaken for a silent sound's 0.
    EXPECT_DOUBLE_EQ(audio.gainOf(a), -1);
}
