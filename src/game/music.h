#pragma once
// The game room's music, for those below the Jukebox (level/jukebox.cpp defines it).
class World;

// stopSong on the room's Jukebox, if there is one.
void stopSong(World& w);
