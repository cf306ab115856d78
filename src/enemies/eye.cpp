/*
 * Drives an enemy eye through its timers. Creation arms ChooseKind, and chooseKind then settles
 * variant, weapontype and sprite from the tier of the carrying ship. After that, onStep restarts a
 * shooter's reload cycle or moves a satellite, while strikes set mode and arm DeathCheck,
 * StruckLook and DamageCooldown from outside. The death check either leaves the eye in place or
 * scatters debris, releases what the eye carries and removes it. The tier is read from the ship at
 * each use, so it can turn to -1 during an eye's life.
 */
#include "enemies/eye.h"

#include "effects/debris.h"
#include "enemies/projectiles.h"
#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"

#include <string>

EB_REGISTER_KIND(Eye);

namespace {
// The sprite of a tier: the base name for tier 0, "<base>_<tier>" for tiers 1 to 4.
std::string tierSprite(const char* base, int tier) {
    // Tier 3 of "spr_eye" gives "spr_eye_3"; tier 5 and the -1 of a lost ship give the bare
    // "spr_eye".
    return tier >= 1 && tier <= 4 ? std::string(base) + "_" + std::to_string(tier) : std::string(base);
}

// A projectile that falls from a dying bumper eye.
template <class Kind> void dropFalling(World& w, double x, double y, double depth) {
    // The speed is set in the initializer because Projectile::onCreate reads it, to halve it in
    // slow motion and to record statVelocity.
    w.create<Kind>(x, y, depth, [](Kind& p) {
        p.setVspeed(0.5);
        p.gravity = 0.005;
        p.angle = 0;
    });
}
} // namespace

int Eye::tier() const {
    const Ship* ship = world().get(parent);
    return ship ? ship->tier() : -1;
}

void Eye::onCreate() {
    mode = -1;
    frame = 0;
    frameSpeed = 0;
    timesHit = 0;
    canTakeDamage = true;
    maxReloadTime = 0;
    mySnd = kNoSound;
    projectileDir.reset();
    // The first reload cycle starts at once or 180 steps late, so shooters made together need not
    // fire together.
    alarmOffset = world().random().choose({0.0, 180.0});
    orbitParent = {};
    orbitAngle = -1;
    orbitAmount = 0;
    orbitDist = 0;
    curve = world().assets().curveChannel("curve1");
    curvePercent = 0;
    timers[ChooseKind] = 1;
    // Shown only for the one step before the kind choice.
    if (!sprite) setSprite("spr_eye");
}

void Eye::onTimer(int n) {
    switch (n) {
    case DeathCheck:
        deathCheck();
        break;
    case Reload:
        fire();
        break;
    case ChooseKind:
        chooseKind();
        break;
    case ChargeSound:
        chargeSound();
        break;
    case Aim:
        projectileDir = directionToPaddle();
        break;
    case StruckLook:
        // Leaves the struck frame 2 for the ready frame 1, the one frame over which
        // drawRingAndIris draws an iris.
        frame = 1;
        frameSpeed = 0;
        break;
    case DamageCooldown:
        canTakeDamage = true;
        break;
    default:
        break;
    }
}

void Eye::chooseKind() {
    const Ship* ship = world().get(parent);
    const double percent = ship ? ship->percentShooters : 0;
    const int t = tier();
    Random& rng = world().random();
    if (rng.below(100) < percent) {
        variant = EyeVariant::Shooter;
        weapontype = 1;
        setSprite(tierSprite("spr_eye", t));
    } else {
        // Tiers 1 and 2 stay plain Bumper here; releaseDeathProjectiles picks their drop by tier,
        // not by variant.
        variant = t == 3 ? EyeVariant::LaserBumper : t == 4 ? EyeVariant::SwirlieBumper : EyeVariant::Bumper;
        weapontype = 0;
        setSprite(tierSprite("spr_bumper", t));
        // Half the tier-4 bumpers burst into Lasers instead, in the tier-3 look.
        if (t == 4 && rng.below(100) < 50) {
            variant = EyeVariant::LaserBumper;
            setSprite("spr_bumper_3");
        }
    }
    // Comes after the roll so that a tier-5 eye becomes the boss whatever it drew. Weapontype 0
    // keeps it out of the reload cycle.
    if (t == 5) {
        variant = EyeVariant::Boss;
        weapontype = 0;
        setSprite("spr_eye_5");
        makeSatellites();
    }
}

void Eye::makeSatellites() {
    struct Spot {
        double dx, dy, orbitAngle;
    };
    // The offsets hold only until orbit() first places the satellites; the angles 0, 120 and 240
    // keep them a third of a turn apart.
    static constexpr Spot kSpots[3] = {{-4, 0, 0}, {0, -4, 120}, {4, 0, 240}};
    const Ref<Eye> boss = ref<Eye>();
    for (const Spot& s : kSpots) {
        Eye& sat = world().create<Eye>(x + s.dx, y + s.dy, depth);
        // These fields are set once create has returned, because onCreate resets ChooseKind,
        // orbitParent and orbitAngle.
        sat.timers[ChooseKind] = -1; // a satellite never chooses a kind
        sat.variant = EyeVariant::Satellite;
        sat.orbitParent = boss;
        sat.orbitAngle = s.orbitAngle;
        sat.parent = parent;
        sat.setSprite("spr_bumper_6");
    }
}

void Eye::deathCheck() {
    const int t = tier();
    // Tiers 3 and 4 break at 2 hits and tier 5 at 5; other eyes break at their first check, also
    // when the ship is gone.
    const bool survives = (timesHit < 2 && (t == 3 || t == 4)) || (timesHit < 5 && t == 5) || isSatellite();
    if (survives) return; // the next strike on a ready eye arms the check again

    for (int i = 0; i < 4; ++i) world().create<Debris>(x, y, 90, [&](Debris& d) { d.shrunkFrom(*this); });
    releaseDeathProjectiles();
    remove();
}

void Eye::releaseDeathProjectiles() {
    World& w = world();
    const bool shipThere = w.exists(parent);
    const int t = tier();
    if (shipThere && t == 1 && weapontype == 0) {
        playSound(w, "snd_fireball", 0.8, 1.2);
        dropFalling<Fireball>(w, x, y, depth - 1);
    }
    if (shipThere && t == 2 && weapontype == 0) {
        playSound(w, "snd_iceball", 0.8, 1.2);
        dropFalling<Iceball>(w, x, y, depth - 1);
    }
    // This burst and the Swirlie go by variant, so they happen even without the ship, unlike the
    // two drops above.
    if (variant == EyeVariant::LaserBumper) {
        playSound(w, "snd_laser", 0.8, 1.2);
        // One base for all six keeps them 60 degrees apart: base 20 gives 20, 80, 140, 200, 260
        // and 320.
        const double base = w.random().below(90);
        for (int i = 0; i < 6; ++i) {
            w.create<Laser>(x, y, depth - 1, [&](Laser& l) {
                l.setDirection(i * 60 + base);
                l.setSpeed(1.25);
                l.angle = l.direction();
            });
        }
    }
    if (variant == EyeVariant::SwirlieBumper) {
        playSound(w, "snd_iceball", 0.8, 1.2);
        dropFalling<Swirlie>(w, x, y, depth - 1);
    }
}

void Eye::onStep() {
    startReloadCycle();
    if (isSatellite() && !orbit()) return;
    // Slow motion stretches every running timer to half speed.
    if (globals(*this).slowmo)
        for (double& t : timers)
            if (t > 0) t += 0.5;
}

void Eye::onDraw(Draw& d) {
    d.self(*this);
    if (weapontype > 0) drawRingAndIris(d);
}

void Eye::fields(Fields& f) {
    f("weapontype", weapontype)("parent", parent)("mode", mode)("timesHit", timesHit)(
        "canTakeDamage", canTakeDamage)("maxReloadTime", maxReloadTime)("mySnd", mySnd)(
        "projectileDir", projectileDir)("alarmOffset", alarmOffset)("orbitParent", orbitParent)(
        "orbitAngle", orbitAngle)("orbitAmount", orbitAmount)("orbitDist", orbitDist)(
        "curvePercent", curvePercent)("position", position);
}
