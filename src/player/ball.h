#pragma once
// The ball the player keeps in play.
#include "engine/entity.h"

class Paddle;
class Wall;
class Glass;

// Which of the powers the ball shows; its sprite follows the look.
enum class BallLook { Plain, Ghost, Magnet, Boomerang, BoomerangReturn };

class Ball : public Entity {
    EB_KIND(Ball)
  public:
    // Timer slots.
    enum Timer : int {
        Launch = 0,     // the ball sets off upward
        Lost = 1,       // the last ball left the room: the game-over screen comes up
        MagnetPuff = 2, // a cloud puff under the Magnet
        AfterImage = 3, // a fading copy is left behind
    };

    Ball() {
        timers[Launch] = 60; // a kind default, so a creator may override it
        frameSpeed = 0;
    }
    double statVelocity = 1.25;
    double recentCollisions = 0;
    Ref<Paddle> gluedObject;
    double gluedOffset = 0;
    double savedVelocity = 0;

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onEndStep() override;
    void onLeaveRoom() override;
    void onDraw(Draw& d) override;
    void declareCollisions(Collisions& c) override;
    void fields(Fields& f) override;

    void touchWall(Wall& wall);
    void touchGlass(Glass& glass);
    void touchPaddle(Paddle& paddle);
    void touchBumper(Entity& eye);

    // Waiting for the launch: no nudge, no speed rule.
    bool launched() const { return timers[Launch] < 0; }
    bool held() const { return bool(gluedObject); }

    BallLook look() const { return look_; }
    // Shows `look` in its sprite, keeping the frame.
    void setLook(BallLook look);
    bool boomerang() const { return look_ == BallLook::Boomerang || look_ == BallLook::BoomerangReturn; }

  private:
    Paddle* paddle() const;                      // the room's Paddle, or null
    std::uint64_t glassBounceStep_ = UINT64_MAX; // the step in which glass last sent it back
    BallLook look_ = BallLook::Plain;

    // The step, in its order (ball.cpp); the power modes live in ball_modes.cpp.
    void nudge();
    void magnetSteer(const Paddle& p);
    void ghostLook();
    void fireParticles();
    void speedRule();
    void glueHoldAndRelease();
    void assistTrigger(const Paddle& p);
    void boomerangAnimation();

    void afterImage();
    void magnetPuff();
    void boomerangReturn(const Wall& wall, const Paddle& p);
    void glueCatch(Paddle& p);
    void drawFireUnderlay(Draw& d);
    const char* jumboSprite() const;
    // Pitch of a bounce sound, halved with a shake under the Bigger powerup.
    double bouncePitch(double low, double high);
};
