#pragma once
// The player's paddle.
#include "engine/entity.h"

class Powerup;

class Paddle : public Entity {
    EB_KIND(Paddle)
  public:
    // Timer slots.
    enum Timer : int {
        DamageCooldown = 0, // it can be hurt again
        SlowEnd = 1,
        FireballEnd = 2,
        MagnetEnd = 3,
        BoomerangEnd = 4,
        DazeEnd = 5,
        Blink = 6, // the blink clock of a daze running out
        AssistEnd = 7,
        BiggerEnd = 8,
        ReflectEnd = 9,
    };

    bool canTakeDamage = true;
    bool slowed = false;
    double slowMaxTime = -1;
    bool dazed = false;
    bool toggleBlink = false;
    bool powerupFireball = false;
    bool powerupMagnet = false;
    bool powerupBoomerang = false;
    bool powerupAssist = false;
    bool powerupBigger = false;
    bool powerupParry = false;
    int powerupGlue = 0;
    int powerupBubble = 0;
    bool bubbleAbsorbedDmgThisFrame = false;
    bool parryActive = true;

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onAnimationEnd() override;
    void onPreDraw() override;
    void onDraw(Draw& d) override;
    void declareCollisions(Collisions& c) override;
    void fields(Fields& f) override;

    // A projectile hits it (enemies/paddle_hits.cpp: what the enemies' shots do).
    void touchProjectile(Entity& shot);
    // It catches a falling Powerup (paddle_pickup.cpp).
    void touchPowerup(Powerup& pu);

  private:
    bool bubbleFlash_ = false; // the shield shows its hit frame in this step's picture
    void steer();
    void shrinkAway();
    void stretchTimersInSlowMotion();
    void applyBiggerBallScale();
    void chooseLook();
    void drawDazed(Draw& d);
    // A timed powerup's timer runs out (paddle_expiry.cpp).
    void expirePowerup(int timer);
};

// The paddle angle rule: a mover touching the Paddle from above leaves upward at speed s,
// straight up within 2 px of the Paddle's x and tilted toward the side it met, up to
// (+-2s, -s) at the edges. Sets vspeed, hspeed and clamps the speed to [-s, s]; callers do
// their own extras (undoing the move, turning the sprite) around it.
void applyPaddleAngleRule(Entity& mover, const Paddle& paddle, double s);
