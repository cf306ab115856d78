#pragma once
// What Eyes throw at the Paddle. Each keeps the speed it was created with (halved when made
// in slow motion) and is gone once it has left the room. A kind carries what it does to the
// Paddle, so the Paddle has one handler for them all.
#include "engine/entity.h"
#include "game/categories.h"

class Paddle;

// What a projectile does to the Paddle it hits outside the damage cooldown.
enum class Harm {
    None,   // it passes
    Shrink, // the Paddle narrows
    Slow,   // the Paddle steers slowly for a while
    Daze,   // the Paddle's steering is mirrored for a while
};

// The creation and leaving-the-room rules every projectile kind shares.
class Projectile : public Entity {
  public:
    static constexpr unsigned categories = Category::Projectile;

    bool wasParried = false;
    double statVelocity = 0;

    void onCreate() override;
    void onLeaveRoom() override;
    void fields(Fields& f) override;

    virtual Harm harm() const = 0;
    // Sent back by the Paddle under Reflect: it gives way to a parried Laser on its new course,
    // in its own look.
    virtual void reflectOff(const Paddle& p);

  protected:
    // The kind's own sprite, used when the creator gives none.
    virtual const char* ownSprite() const = 0;
    // The bounce off the Paddle: undo this step's fall, leave upward at its own speed, and
    // point the sprite along the new course.
    void bounceOff(const Paddle& p);
};

class Laser : public Projectile {
    EB_KIND(Laser)
  public:
    void declareCollisions(Collisions& c) override;
    // Only a Laser the Paddle sent back strikes Eyes; others pass through them.
    void touchBumper(Entity& eye);
    // A Laser the Paddle sent back passes it.
    Harm harm() const override { return wasParried ? Harm::None : Harm::Shrink; }
    // Flies on, turned around, and strikes Eyes from then on.
    void reflectOff(const Paddle& p) override;

  protected:
    const char* ownSprite() const override { return "spr_laser"; }
};

class Fireball : public Projectile {
    EB_KIND(Fireball)
  public:
    Harm harm() const override { return Harm::Shrink; }

  protected:
    const char* ownSprite() const override { return "spr_fireball"; }
};

class Iceball : public Projectile {
    EB_KIND(Iceball)
  public:
    Harm harm() const override { return Harm::Slow; }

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

    Harm harm() const override { return Harm::Daze; }
    void onCreate() override;
    void onTimer(int n) override;

  protected:
    const char* ownSprite() const override { return "spr_swirlie"; }
};
