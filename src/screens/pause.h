#pragma once
// Pause: freezes the game room under a dimmed picture of its last frame, with Resume and Menu.
#include "engine/entity.h"
#include "engine/interfaces.h"

class Pause : public Entity {
    EB_KIND(Pause)
  public:
    ImageId surf_pause = -1;

    void onCreate() override;
    void onDestroy() override;
    void onRoomEnd() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override { f("surf_pause", surf_pause); }
};
