#pragma once
// An enemy carrier: waits above the room, lays out its Eyes, descends to its goal line while
// spinning, and explodes once every Eye it carries is gone.
#include "engine/entity.h"

#include <array>

class Eye;

class Ship : public Entity {
    EB_KIND(Ship)
  public:
    // Timer slots.
    enum Timer : int {
        MakeEyes = 0, // lay out the Eyes, then start descending
        Explode = 1,  // the last Eye is gone and the destruction animation is over
    };

    Ship() {
        frameSpeed = 0; // the frame is the tier for the Ship's whole life
        timers[MakeEyes] = 30;
    }
    int shipType = -1;
    double percentShooters = 0;
    double yGoal = 32;
    double statTorque = 1;
    int numChildren = 0;
    std::array<Ref<Eye>, 8> child{};
    bool destroyAnimation = false;

    int tier() const { return int(frame); }

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;

  private:
    bool eyesMade_ = false;
    void makeEyes();
    void carryEyes();
    void explode();
};

// Layout of an eye slot around a Ship: distance from the centre and angle offset from the
// Ship's drawing angle. Slot counts are 1, 2, 4 and 8 for the four ship types.
struct EyeSlot {
    double distance = 0;
    double angleOffset = 0;
};
int eyeSlotCount(int shipType); // 0 for an unknown type
EyeSlot eyeSlot(int shipType, int slot);
