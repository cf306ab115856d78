#pragma once
// What Eyes throw at the Paddle. Each keeps the speed it was created with (halved when made
// in slow motion) and is gone once it has left the room.
#include "platform/world.h"

// The creation and leaving-the-room rules every projectile kind shares.
class Projectile : public Entity {
  public:
    bool wasParried = false;
    double statVelocity = 0;

    void onCreate() override;
    void onLeaveRoom() override;
    void fields(Fields& f) override;

  protected:
    // The kind's own sprite, used when the creator gives none.
    virtual const char* ownSprite() const = 0;
};

class Laser : public Projectile {
    EB_KIND(Laser)
  public:
    void declareCollisions(Collisions& c) override;
    // Only a Laser the Paddle sent back strikes Eyes; others pass through them.
    void touchBumper(Entity& eye);

  protected:
    const char* ownSprite() const override { return "spr_laser"; }
};

class Fireball : public Projectile {
    EB_KIND(Fireball)
  protected:
    const char* ownSprite() const override { return "spr_fireball"; }
};

class Iceball : public Projectile {
    EB_KIND(Iceball)
  protected:
    const char* ownSprite() const override { return "spr_iceball"; }
};

class Swirlie : public Projectile {
    EB_KIND(Swirlie)
  public:
    // Timer slots.
    enum Timer : int {
        Spin = 0, // a quarter turn
    };

    void onCreate() override;
    void onTimer(int n) override;

  protected:
    const char* ownSprite() const override { return "spr_swirlie"; }
};
