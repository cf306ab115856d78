#pragma once
// The targets of the game, carried by Ships. An Eye picks its kind one step after it is
// made (shooter, bumper, or the boss eye with its three satellites), takes strikes from
// Balls and parried Lasers, and dies on its death timer once it has taken enough hits.
#include "engine/entity.h"
#include "game/categories.h"

#include <optional>

class Ship;
struct CurveChannel;

// Which eye an Eye is, settled when it chooses its kind (its look follows from it).
enum class EyeVariant {
    Unchosen,      // the one step before the kind choice
    Shooter,       // reloads and fires Lasers at the Paddle
    Bumper,        // a plain target; on tiers 1 and 2 it drops a Fireball or an Iceball as it dies
    LaserBumper,   // bursts into six Lasers as it dies
    SwirlieBumper, // drops a Swirlie as it dies
    Boss,          // the tier-5 eye that brings three satellites
    Satellite,     // circles the boss, never breaks, and answers a strike with a shot
};

class Eye : public Entity {
    EB_KIND(Eye)
  public:
    static constexpr unsigned categories = Category::Bumper;

    // Timer slots.
    enum Timer : int {
        DeathCheck = 0,     // after a strike: dies here unless it can take more hits
        Reload = 1,         // a shooter fires when its reload runs out; a satellite answers a strike
        ChooseKind = 2,     // one step after creation
        ChargeSound = 3,    // a shooter starts its charge sound
        Aim = 4,            // a shooter fixes its aim shortly before firing
        StruckLook = 5,     // the struck look gives way to the ready one
        DamageCooldown = 6, // it can be hurt again
    };

    Eye() { frameSpeed = 0; }
    EyeVariant variant = EyeVariant::Unchosen;
    int weapontype = 0;
    Ref<Ship> parent;
    int mode = -1; // -1 not yet active, 0 ready, 1 struck this step
    int timesHit = 0;
    bool canTakeDamage = true;
    double maxReloadTime = 0;
    SoundHandle mySnd = kNoSound;
    std::optional<double> projectileDir;
    double alarmOffset = 0;
    Ref<Eye> orbitParent;
    double orbitAngle = -1;
    double orbitAmount = 0;
    double orbitDist = 0;
    const CurveChannel* curve = nullptr;
    double curvePercent = 0;
    double position = 0;

    // The tier of the carrying Ship (its frame); -1 once the Ship is gone.
    int tier() const;
    bool isSatellite() const { return variant == EyeVariant::Satellite; }

    void onCreate() override;
    void onTimer(int n) override;
    void onStep() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;

  private:
    void chooseKind();
    void makeSatellites();
    void deathCheck();
    void releaseDeathProjectiles();
    // Shooting and the satellites' orbit.
    void startReloadCycle();
    bool orbit(); // false when the satellite removed itself
    void chargeSound();
    void fire();
    void drawRingAndIris(Draw& d);
    double directionToPaddle() const;
};
