/*
 * Checks how the headless sound backend keeps time without making a sound. Playing a sound returns
 * a handle, each update moves the clock on by one game step, and a sound that does not loop ends
 * once its length from the manifest, divided by its pitch, has run out. The fixture loads one
 * small manifest for the whole suite and gives each test its own backend on top of it. The tests
 * also cover the record of started sounds, stopping by handle or by asset, and gain per handle.
 */
#include "backends/headless/headless.h"
#include "engine/assets.h"
#include "engine/types.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Sounds of known lengths, from a manifest of their own.
struct HeadlessAudioTest : ::testing::Test {
    static void SetUpTestSuite() {
        // The process id in the name keeps test programs running at the same time out of each
        // other's folder.
        const fs::path dir =
            fs::temp_directory_path() / ("eyebounce-audio-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load below reads it.
        std::ofstream(dir / "sounds.json")
            << R"({"snd_short": {"file": "sounds/snd_short.wav", "seconds": 0.1},
                                                 "snd_odd": {"file": "sounds/snd_odd.wav", "seconds": 0.7}})";
        // Ownership passes to the raw static pointer, which TearDownTestSuite deletes.
        assets = Assets::load(dir.string()).release();
        fs::remove_all(dir);
    }
    static void TearDownTestSuite() { delete assets; }
    // Updates until the handle stops; the number of updates it lasted.
    int stepsPlayed(SoundHandle h) {
        // The cap ends the loop even if a sound never stops, so a failure shows as a wrong count
        // and not as a hang.
        int n = 0;
        while (audio.isPlaying(h) && n < 100000) audio.update(), ++n;
        return n;
    }
    static inline Assets* assets = nullptr;
    // Needs the suite's assets to be loaded already; GoogleTest runs SetUpTestSuite before it
    // constructs the first fixture.
    HeadlessAudio audio{*assets};
};
} // namespace

// The expected steps are seconds * 60 / pitch, rounded up: 0.1 s at pitch 0.97 is 6.19 and so 7
// steps, while 0.7 s at 1.5 is exactly 28.
TEST_F(HeadlessAudioTest, ASoundLastsItsLengthAtItsPitch) {
    struct Case {
        const char* asset;
        double pitch;
        int steps;
    } cases[] = {
        {"snd_short", 1, 6}, {"snd_short", 2, 3},  {"snd_short", 0.5, 12}, {"snd_short", 0.97, 7},
        {"snd_odd", 1, 42},  {"snd_odd", 1.5, 28}, {"snd_short", 0, 6}, // no pitch: as pitch 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " at " + std::to_string(c.pitch));
        EXPECT_EQ(stepsPlayed(audio.play(c.asset, 1, c.pitch, false)), c.steps);
    }
}

TEST_F(HeadlessAudioTest, RecordsWhatStartsAndUnknownSoundsLastOneStep) {
    SoundHandle a = audio.play("snd_short", 0.5, 1.25, false);
    SoundHandle b = audio.play("snd_nothing_like_it", 0.7, 1, false);
    EXPECT_NE(a, b);
    ASSERT_EQ(audio.started().size(), 2u);
    const PlayedSound& first = audio.started()[0];
    EXPECT_EQ(first.asset, "snd_short");
    EXPECT_DOUBLE_EQ(first.gain, 0.5);
    EXPECT_DOUBLE_EQ(first.pitch, 1.25);
    EXPECT_FALSE(first.loop);
    EXPECT_EQ(first.handle, a);
    EXPECT_EQ(audio.started()[1].asset, "snd_nothing_like_it");

    EXPECT_TRUE(audio.isAssetPlaying("snd_nothing_like_it"));
    // One update uses up the unknown sound, but the short one at pitch 1.25 needs 6 / 1.25 = 4.8,
    // so 5 updates, and is still playing at the end.
    audio.update();
    EXPECT_FALSE(audio.isPlaying(b));
    audio.clearStarted();
    EXPECT_TRUE(audio.started().empty());
    EXPECT_TRUE(audio.isPlaying(a)); // clearing the record stops nothing
}

TEST_F(HeadlessAudioTest, LoopsPlayUntilStoppedByHandleOrAsset) {
    SoundHandle loop1 = audio.play("snd_short", 1, 1, true);
    SoundHandle loop2 = audio.play("snd_short", 1, 1, true);
    SoundHandle other = audio.play("snd_unknown", 1, 1, true);
    // Far beyond the 6 steps of the short sound and the single step of an unknown one, so only
    // looping can keep all three alive.
    for (int i = 0; i < 10000; ++i) audio.update();
    EXPECT_TRUE(audio.isPlaying(loop1) && audio.isPlaying(loop2) && audio.isPlaying(other));

    audio.stop(loop1);
    EXPECT_FALSE(audio.isPlaying(loop1));
    EXPECT_TRUE(audio.isAssetPlaying("snd_short")); // the other instance goes on
    audio.stopAsset("snd_short");
    EXPECT_FALSE(audio.isPlaying(loop2));
    EXPECT_FALSE(audio.isAssetPlaying("snd_short"));
    EXPECT_TRUE(audio.isPlaying(other));
    audio.stop(12345); // an unknown handle is no error
    EXPECT_EQ(audio.playing().size(), 1u);
}

TEST_F(HeadlessAudioTest, SetGainChangesOnlyThatHandle) {
    SoundHandle a = audio.play("snd_a", 1, 1, true);
    SoundHandle b = audio.play("snd_a", 1, 1, true);
    audio.setGain(a, 0.25);
    EXPECT_DOUBLE_EQ(audio.gainOf(a), 0.25);
    EXPECT_DOUBLE_EQ(audio.gainOf(b), 1);
    audio.stop(a);
    // A handle that no longer plays has no gain, and -1 says so.
    EXPECT_DOUBLE_EQ(audio.gainOf(a), -1);
}
