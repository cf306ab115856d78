/*
 * Starts a random looped song when the Jukebox is created and stops it at the room's end or on
 * request, through the handle kept in songCurrent.
 */
#include "level/jukebox.h"

#include "engine/world.h"
#include "game/globals.h"
#include "game/music.h"

EB_REGISTER_KIND(Jukebox);

namespace {
// The song may have been stopped already, as when stopSong comes before the room's end, so both
// paths check first.
void stopIfPlaying(World& w, SoundHandle h) {
    if (w.audio().isPlaying(h)) w.audio().stop(h);
}
} // namespace

void Jukebox::onCreate() {
    const char* song =
        world().random().choose({"snd_song1", "snd_song2", "snd_song3", "snd_song4", "snd_song5"});
    songCurrent = world().audio().play(song, globals(world()).musicVolume, 1, true);
}

void Jukebox::stopSong() { stopIfPlaying(world(), songCurrent); }

void Jukebox::onRoomEnd() { stopSong(); }

void Jukebox::fields(Fields& f) { f("songCurrent", songCurrent); }

void stopSong(World& w) {
    // Suspended or not: stopping the music needs nothing of the Jukebox but its handle.
    for (const Entity* e : w.allEntities()) {
        if (e->removed() || !e->is<Jukebox>()) continue;
        stopIfPlaying(w, static_cast<const Jukebox*>(e)->songCurrent);
    }
}
