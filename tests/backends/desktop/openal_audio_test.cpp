// OpenAL Soft on its null output (ALSOFT_DRIVERS=null): it mixes in real time without a
// sound card, so sounds end after their length as they would on speakers.
#include "backends/desktop/openal_audio.h"
#include "engine/assets.h"
#include "engine/interfaces.h"
#include "engine/types.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of `seconds` of a square wave.
void writeWav(const fs::path& path, double seconds, int rate = 22050) {
    int samples = int(seconds * rate);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4), u32(std::uint32_t(36 + samples * 2)), f.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(std::uint32_t(rate)), u32(std::uint32_t(rate * 2)), u16(2), u16(16);
    f.write("data", 4), u32(std::uint32_t(samples * 2));
    for (int i = 0; i < samples; ++i) u16(std::uint16_t((i / 25) % 2 ? 8000 : -8000));
}

// snd_short lasts 0.1 s, snd_long 2 s; snd_song is the committed fixture
// tests/backends/desktop/fixtures/tone.ogg (0.25 s of 440 Hz, made by make_tone.sh beside it).
class DesktopAudio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0); // read when the first device opens
        dir = new fs::path(fs::temp_directory_path() / ("eyebounce-audio-" + std::to_string(::getpid())));
        fs::create_directories(*dir / "sounds");
        writeWav(*dir / "sounds/snd_short.wav", 0.1);
        writeWav(*dir / "sounds/snd_long.wav", 2.0);
        fs::copy_file(fs::path(EYEBOUNCE_DESKTOP_FIXTURES) / "tone.ogg", *dir / "sounds/snd_song.ogg",
                      fs::copy_options::overwrite_existing);
        std::ofstream(*dir / "sounds.json")
            << R"({"snd_short": {"file": "sounds/snd_short.wav", "seconds": 0.1},
            "snd_long": {"file": "sounds/snd_long.wav", "seconds": 2},
            "snd_song": {"file": "sounds/snd_song.ogg", "seconds": 0.25},
            "snd_broken": {"file": "sounds/none.wav", "seconds": 1}})";
        assets = Assets::load(dir->string()).release();
    }
    static void TearDownTestSuite() {
        delete assets;
        fs::remove_all(*dir);
        delete dir;
    }
    static void sleepSteps(OpenAlAudio& audio, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            audio.update();
        }
    }
    // Steps the backend until `done` holds, for at most `seconds`; true if it came to hold.
    template <class F> static bool stepUntil(OpenAlAudio& audio, double seconds, F&& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            audio.update();
        }
        return true;
    }
    static fs::path* dir;
    static Assets* assets;
};
fs::path* DesktopAudio::dir = nullptr;
Assets* DesktopAudio::assets = nullptr;

TEST_F(DesktopAudio, EffectPlaysThenEndsAndItsSourceIsFreed) {
    OpenAlAudio audio(*assets);
    SoundHandle h = audio.play("snd_short", 0.5, 1.2, false);
    ASSERT_NE(h, kNoSound);
    EXPECT_TRUE(audio.isPlaying(h));
    EXPECT_TRUE(audio.isAssetPlaying("snd_short"));
    EXPECT_FALSE(audio.isAssetPlaying("snd_long"));
    EXPECT_FLOAT_EQ(audio.gainOf(h), 0.5f);
    audio.setGain(h, 0.25);
    EXPECT_FLOAT_EQ(audio.gainOf(h), 0.25f);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil(audio, 3, [&] { return !audio.isPlaying(h); }));
    // It played out rather than being cut: 0.1 s at pitch 1.2 is over 80 ms.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_FALSE(audio.isAssetPlaying("snd_short"));
    EXPECT_EQ(audio.voicesInUse(), 0);
}

TEST_F(DesktopAudio, StopByHandleAndByAsset) {
    OpenAlAudio audio(*assets);
    SoundHandle a = audio.play("snd_long", 1, 1, false);
    SoundHandle b = audio.play("snd_long", 1, 1, true);
    SoundHandle c = audio.play("snd_short", 1, 1, true);
    audio.stop(a);
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_TRUE(audio.isPlaying(b));
    audio.stopAsset("snd_long");
    EXPECT_FALSE(audio.isAssetPlaying("snd_long"));
    // A looped effect goes on past its length until stopped.
    sleepSteps(audio, 0.3);
    EXPECT_TRUE(audio.isPlaying(c));
    audio.stop(c);
    audio.stop(c); // twice is harmless
    EXPECT_EQ(audio.voicesInUse(), 0);
    EXPECT_EQ(audio.gainOf(c), -1);
}

TEST_F(DesktopAudio, UnknownOrUnreadableSoundsGiveNoHandle) {
    OpenAlAudio audio(*assets);
    EXPECT_EQ(audio.play("snd_nothing", 1, 1, false), kNoSound);
    EXPECT_EQ(audio.play("snd_broken", 1, 1, false), kNoSound);
    EXPECT_FALSE(audio.isPlaying(kNoSound));
}

TEST_F(DesktopAudio, PoolTakesOverTheOldestEffectButNeverALoop) {
    OpenAlAudio audio(*assets, 4);
    SoundHandle song = audio.play("snd_song", 1, 1, true);
    SoundHandle loop = audio.play("snd_long", 1, 1, true);
    SoundHandle first = audio.play("snd_long", 1, 1, false);
    SoundHandle second = audio.play("snd_long", 1, 1, false);
    SoundHandle third = audio.play("snd_long", 1, 1, false); // the pool is full: `first` gives way
    ASSERT_NE(third, kNoSound);
    EXPECT_FALSE(audio.isPlaying(first));
    EXPECT_TRUE(audio.isPlaying(second));
    EXPECT_TRUE(audio.isPlaying(song));
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.stop(second);
    audio.stop(third);
    EXPECT_NE(audio.play("snd_long", 1, 1, true), kNoSound);
    EXPECT_NE(audio.play("snd_long", 1, 1, true), kNoSound);
    EXPECT_EQ(audio.play("snd_short", 1, 1, false), kNoSound); // nothing but loops left
}

TEST_F(DesktopAudio, SongStreamsLoopingPastItsEndAndStopsOnRequest) {
    OpenAlAudio audio(*assets);
    SoundHandle looped = audio.play("snd_song", 0.8, 1, true);
    SoundHandle once = audio.play("snd_song", 0.8, 1, false);
    ASSERT_NE(looped, kNoSound);
    EXPECT_TRUE(audio.isAssetPlaying("snd_song"));
    ASSERT_TRUE(stepUntil(audio, 3, [&] { return !audio.isPlaying(once); })); // 0.25 s, played out
    sleepSteps(audio, 0.6); // the looped one goes on past several of its lengths
    EXPECT_TRUE(audio.isPlaying(looped));
    audio.stopAsset("snd_song");
    EXPECT_FALSE(audio.isPlaying(looped));
    EXPECT_EQ(audio.voicesInUse(), 0);
}

// A replay's pause holds the sounds: held, they outlast their length and keep their sources;
// let go, they play out what is left.
TEST_F(DesktopAudio, PausedSoundsHoldAndGoOnWhenLetGo) {
    OpenAlAudio audio(*assets);
    SoundHandle effect = audio.play("snd_short", 0.8, 1, false);
    SoundHandle song = audio.play("snd_song", 0.8, 1, false);
    ASSERT_NE(effect, kNoSound);
    ASSERT_NE(song, kNoSound);
    audio.setPaused(true);
    sleepSteps(audio, 0.5); // twice the song's length, five times the effect's
    EXPECT_TRUE(audio.isPlaying(effect));
    EXPECT_TRUE(audio.isPlaying(song));
    EXPECT_EQ(audio.voicesInUse(), 2);
    audio.setPaused(false);
    EXPECT_TRUE(stepUntil(audio, 3, [&] { return !audio.isPlaying(effect) && !audio.isPlaying(song); }));
    EXPECT_EQ(audio.voicesInUse(), 0);
}

// Run by its own ctest entry with an OpenAL driver that does not exist.
TEST(DesktopSilentAudio, WithoutADeviceTheGameRunsSilentlyAndSaysSo) {
    if (!std::getenv("EYEBOUNCE_EXPECT_NO_SOUND")) GTEST_SKIP() << "needs an OpenAL without outputs";
    Assets assets;
    std::string failure;
    std::unique_ptr<Audio> audio = makeDesktopAudio(assets, failure);
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(dynamic_cast<OpenAlAudio*>(audio.get()), nullptr);
    // It still hands out handles and keeps the game's view of what is playing.
    SoundHandle h = audio->play("snd_anything", 1, 1, true);
    EXPECT_TRUE(audio->isPlaying(h));
    audio->update();
    audio->stop(h);
    EXPECT_FALSE(audio->isPlaying(h));
}

} // namespace
