#pragma once
// The Jukebox plays one random song of the five, looped, from its room's start to its end.
#include "engine/entity.h"
#include "game/music.h"

class Jukebox : public Entity {
    EB_KIND(Jukebox)
  public:
    SoundHandle songCurrent = kNoSound;

    void stopSong();
    void onCreate() override;
    void onRoomEnd() override;
    void onDraw(Draw&) override {}
    void fields(Fields& f) override;
};
