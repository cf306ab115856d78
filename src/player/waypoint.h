#pragma once
// One node of the Assist preview: a chain of short-lived nodes walks the course a ball will
// take after its next paddle bounce, turning off Walls and the Paddle, and each node draws
// the segment back to the node it continues from.
#include "engine/entity.h"

class Paddle;
class Wall;

class Waypoint : public Entity {
    EB_KIND(Waypoint)
  public:
    // Timer slots.
    enum Timer : int {
        Expire = 0, // a node lives two steps
    };

    Ref<Waypoint> source;
    double statVelocity = 1;
    bool spawnMoreDudes = true;

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onRoomEnd() override { remove(); }
    void onLeaveRoom() override { remove(); }
    void onDraw(Draw& d) override;
    void declareCollisions(Collisions& c) override;
    void fields(Fields& f) override;

    void touchWall(Wall& wall);
    void touchPaddle(Paddle& paddle);

  private:
    bool blocked(double px, double py) const; // touches a Wall or the Paddle there
    bool wallAt(double px, double py) const;
    void continueAt(double px, double py);
};
