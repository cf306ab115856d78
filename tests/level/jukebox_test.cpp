/*
 * Checks that creating a Jukebox starts one looping random song at the music volume, and that
 * stopping it reaches the audio backend just once. The tests build a GameRig whose audio records
 * what was started; the second puts its own World over a counting backend, because it has to see
 * the stop calls and not only the silence. The last test drives the same start and stop through
 * room changes.
 */
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/room.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/jukebox.h"
#include "startup/game_rig.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

namespace {
using namespace startup_test;

// Counts the stop calls before passing them on, so a redundant stop shows even though isPlaying
// would read false either way.
struct CountingAudio : HeadlessAudio {
    using HeadlessAudio::HeadlessAudio;
    int stops = 0;
    void stop(SoundHandle h) override {
        ++stops;
        HeadlessAudio::stop(h);
    }
};

TEST(LevelJukebox, PlaysOneRandomSongLoopedAtTheMusicVolume) {
    GameRig rig;
    rig.g().musicVolume = 0.4;
    std::map<std::string, int> picked;
    for (int i = 0; i < 100; ++i) {
        // Cleared each round so that started()[0] is the song of the Jukebox made next.
        rig.audio.clearStarted();
        Jukebox& j = rig.world.create<Jukebox>(0, 0, 0);
        ASSERT_EQ(rig.audio.started().size(), 1u);
        const PlayedSound& s = rig.audio.started()[0];
        EXPECT_TRUE(s.loop);
        EXPECT_EQ(s.gain, 0.4);
        EXPECT_EQ(s.pitch, 1);
        EXPECT_EQ(s.handle, j.songCurrent);
        ++picked[s.asset];
        j.stopSong();
    }
    // The size has to be checked before the loop below, because operator[] would add any missing
    // song to the map. If the five are equally likely, one is absent after 100 picks with a chance
    // of about 5 * 0.8^100, or 1e-9.
    EXPECT_EQ(picked.size(), 5u);
    for (int n = 1; n <= 5; ++n) EXPECT_GT(picked["snd_song" + std::to_string(n)], 0);
}

TEST(LevelJukebox, StopSongTwiceStopsOnce) {
    GameRig rig;
    CountingAudio audio(*rig.assets);
    World world(*rig.assets, Backends{&rig.renderer, &audio, &rig.input, &rig.window, &rig.storage});
    world.setState(std::make_unique<Globals>());
    globals(world).musicVolume = 0; // silent, but playing
    Jukebox& j = world.create<Jukebox>(0, 0, 0);
    EXPECT_TRUE(audio.isPlaying(j.songCurrent));
    j.stopSong();
    j.stopSong();
    stopSong(world);
    EXPECT_EQ(audio.stops, 1);
    EXPECT_FALSE(audio.isPlaying(j.songCurrent));

    // The free helper reaches a Jukebox that a pause has suspended.
    Jukebox& k = world.create<Jukebox>(0, 0, 0);
    Entity& pause = world.create<StepJob>(0, 0, 0);
    world.suspendAllExcept(pause);
    stopSong(world);
    EXPECT_FALSE(audio.isPlaying(k.songCurrent));
    EXPECT_EQ(audio.stops, 2);
}

TEST(LevelJukebox, EachRoomStartsItsOwnSong) {
    GameRig rig;
    for (const char* name : {"jukeA", "jukeB"}) {
        RoomData room;
        room.name = name;
        Placement jukebox;
        jukebox.kind = "Jukebox";
        room.placements.push_back(jukebox);
        rig.assets->addRoom(room);
    }
    rig.world.gotoRoom("jukeA");
    rig.run(1);
    Jukebox* a = rig.world.first<Jukebox>();
    ASSERT_NE(a, nullptr);
    // Copied, since the Jukebox behind a ends with its room and must not be read after the change.
    const SoundHandle first = a->songCurrent;
    EXPECT_TRUE(rig.audio.isPlaying(first));
    rig.world.gotoRoom("jukeB");
    rig.run(1);
    Jukebox* b = rig.world.first<Jukebox>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(rig.audio.isPlaying(first)); // the old room's end stopped it
    EXPECT_TRUE(rig.audio.isPlaying(b->songCurrent));
    EXPECT_NE(b->songCurrent, first);
}

} // namespace
