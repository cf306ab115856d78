#pragma once
// The player's paddle.
#include "platform/world.h"

class Paddle : public Entity {
    EB_KIND(Paddle)
  public:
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
    void onDraw(Draw& d) override;
    void declareCollisions(Collisions& c) override;
    void fields(Fields& f) override;
};
