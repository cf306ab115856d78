#pragma once
// The Manager: the controller of one run in the game room.
#include "engine/entity.h"

class Manager : public Entity {
    EB_KIND(Manager)
  public:
    // Timer slots.
    enum Timer : int {
        NextWave = 1,        // the next wave comes in
        ChargeSoundGate = 2, // the eyes may start one more charge sound
        SlowmoEnd = 3,       // slow motion runs out
    };

    double backgroundFadeAlpha = 0;
    double backgroundFadeMode = 0;
    bool forcepause = false;
    // The eyes' sound gates (level/sound_gates.h): shut once this step's charge sound has
    // started, and once this step's laser sound has played.
    bool laserSndActive = false;
    bool playedLaserSndThisFrame = false;

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onEndStep() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;
};
