// Enemy projectiles: speed fixed at creation (halved in slow motion), the Swirlie's spin,
// and leaving the room.
#include "backends/headless/headless.h"
#include "enemies/projectiles.h"
#include "enemies_rig.h"
#include "engine/world.h"
#include "game/globals.h"

#include <gtest/gtest.h>

namespace {

// Speed and gravity are set in the creation callback, so the projectile's own creation code
// already sees them and can halve the speed.
template <class Kind> Kind& falling(EnemiesRig& r, double y = 40) {
    return r.w.create<Kind>(48, y, 4, [](Kind& p) {
        p.setVspeed(0.5);
        p.gravity = 0.005;
    });
}

template <class Kind> void expectFallingKind(const char* ownSprite) {
    for (bool slowmo : {false, true}) {
        EnemiesRig r;
        r.g().slowmo = slowmo;
        Kind& p = falling<Kind>(r);
        // Halving 0.5 is exact in binary, which is why the starting speed can be compared without
        // a tolerance.
        const double start = slowmo ? 0.25 : 0.5;
        EXPECT_EQ(p.vspeed(), start) << ownSprite;
        EXPECT_EQ(p.statVelocity, start);
        EXPECT_FALSE(p.wasParried);
        EXPECT_TRUE(p.spriteIs(ownSprite));
        r.g().slowmo = false; // the halving lasts; the gravity was never halved
        r.rig.run(10);
        // Ten steps add 0.05 in both runs, giving 0.55 at normal speed and 0.3 for the shot made
        // in slow motion.
        EXPECT_NEAR(p.vspeed(), start + 10 * 0.005, 1e-12) << ownSprite;
        EXPECT_EQ(p.statVelocity, start);
    }
}

TEST(EnemiesProjectiles, FallingKindsKeepTheSpeedTheyWereMadeWith) {
    expectFallingKind<Fireball>("spr_fireball");
    expectFallingKind<Iceball>("spr_iceball");
    expectFallingKind<Swirlie>("spr_swirlie");
}

TEST(EnemiesProjectiles, LaserHalvesInSlowMotionAndKeepsAGivenSprite) {
    EnemiesRig r;
    r.g().slowmo = true;
    Laser& l = r.w.create<Laser>(48, 80, 0, [](Laser& p) {
        p.setDirection(300);
        p.setSpeed(1.6);
        p.setSprite("spr_fireball"); // a reflected Fireball flies on in its own look
        p.wasParried = true;
    });
    // Halving scales the speed from 1.6 to 0.8 and must leave the direction at 300.
    EXPECT_NEAR(l.speed(), 0.8, 1e-12);
    EXPECT_NEAR(l.direction(), 300, 1e-9);
    EXPECT_NEAR(l.statVelocity, 0.8, 1e-12);
    EXPECT_TRUE(l.spriteIs("spr_fireball"));
    EXPECT_TRUE(l.wasParried);
}

TEST(EnemiesProjectiles, SwirlieTurnsAQuarterEveryFiveStepsEvenInSlowMotion) {
    EnemiesRig r;
    r.g().slowmo = true;
    Swirlie& s = falling<Swirlie>(r);
    EXPECT_EQ(s.angle, 0);
    r.rig.run(4);
    EXPECT_EQ(s.angle, 0);
    r.rig.run(1);
    EXPECT_EQ(s.angle, 90);
    // Fifteen steps in all make three quarter turns, 270 degrees.
    r.rig.run(10);
    EXPECT_EQ(s.angle, 270);
}

TEST(EnemiesProjectiles, GoneOnceWhollyOutsideTheRoom) {
    EnemiesRig r;
    // Ids are kept instead of references because the shots are freed once they leave.
    const EntityId fireball = falling<Fireball>(r, 158).id();
    const EntityId iceball = falling<Iceball>(r, 158).id();
    const EntityId swirlie = falling<Swirlie>(r, 158).id();
    const EntityId up = r.w.create<Laser>(48, 3, 0,
                                          [](Laser& p) {
                                              p.setVspeed(-1.25);
                                              p.wasParried = true;
                                          })
                            .id();
    // After two steps the falling shots are near 159 and the Laser is at 0.5, all still present.
    // After ten they are near 163 and the Laser is at -9.5, and all four are gone.
    r.rig.run(2);
    for (EntityId id : {fireball, iceball, swirlie, up}) EXPECT_NE(r.w.find(id), nullptr);
    r.rig.run(8);
    for (EntityId id : {fireball, iceball, swirlie, up}) EXPECT_EQ(r.w.find(id), nullptr);
}

} // namespace
