#pragma once
// A dropped powerup: its frame is the catalogue index it carries; it falls slowly until the
// Paddle catches it or it leaves the room.
#include "engine/entity.h"

class Powerup : public Entity {
    EB_KIND(Powerup)
  public:
    static constexpr double kDepth = 90;

    void onCreate() override;
    void onLeaveRoom() override;
};
