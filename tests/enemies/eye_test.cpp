// Eyes: the kind choice, the strike rule for Balls and parried Lasers, and death.
#include "backends/headless/headless.h"
#include "effects/debris.h"
#include "enemies/eye.h"
#include "enemies/projectiles.h"
#include "enemies/ship.h"
#include "enemies_rig.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/strike.h"
#include "player/ball.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks what an Eye becomes, what each kind of strike does to it and how it dies. Most tests take
// an arrived Ship, call strikeEye directly between steps through the two strike helpers, read the
// sounds with startedNow() before the next step clears them, and then run the rig until a timer
// acts. A counted strike does not kill at once: it starts the DeathCheck timer, and the hits
// counted by the time it ends decide whether the Eye goes. The parried Laser test instead lets the
// world's own collisions find the strike.
struct EyeField : EnemiesRig {
    explicit EyeField(std::uint64_t seed = 1) : EnemiesRig(seed) {}

    // Makes the Paddle on first use, so a test that needs no powerup or aim can leave it out.
    // Later calls return the same one.
    Paddle& paddle() {
        if (Paddle* p = w.first<Paddle>()) return *p;
        return w.create<Paddle>(48, 150, 0);
    }
    // A Ball strikes the Eye from above; the Ball is taken away again so that only this
    // strike counts. Returns the Ball's velocity after the strike.
    struct Result {
        double hspeed, vspeed;
    };
    // The Ball moves straight down at 1.25, so an unchanged vspeed means it passed through and a
    // negative one means it bounced. The velocity is copied out before the Ball is removed.
    Result strikeWithBall(Eye& eye, BallLook look = BallLook::Plain) {
        Ball& b = w.create<Ball>(eye.x, eye.y - 2, 0);
        b.setLook(look);
        b.setVelocity(0, 1.25);
        strikeEye(b, eye);
        const Result out{b.hspeed(), b.vspeed()};
        b.remove();
        return out;
    }
    void strikeWithLaser(Eye& eye) {
        Laser& l = w.create<Laser>(eye.x, eye.y, 0, [](Laser& p) { p.wasParried = true; });
        strikeEye(l, eye);
        // The strike itself may have used up the Laser.
        if (!l.removed()) l.remove();
    }
    // Runs until the Eye is gone; the number of steps, or -1 if it outlives `limit`.
    int stepsUntilGone(const Eye& eye, int limit = 100) {
        // The id is taken first because the reference must not be used once the Eye is gone; the
        // lookup by id then comes back null.
        const EntityId id = eye.id();
        for (int i = 1; i <= limit; ++i) {
            rig.run(1);
            if (!w.find(id)) return i;
        }
        return -1;
    }
};

// Odds of 0 and 100 make the choice certain, so each row has one right answer. Tier 5 gives a boss
// whatever the odds, and weapontype is 1 for shooters alone.
TEST(EnemiesEye, KindChoiceByTierAndShooterOdds) {
    using V = EyeVariant;
    struct Case {
        int tier;
        double percent;
        V variant;
        int weapontype;
        const char* sprite;
    };
    const Case cases[] = {{0, 100, V::Shooter, 1, "spr_eye"},        {0, 0, V::Bumper, 0, "spr_bumper"},
                          {1, 100, V::Shooter, 1, "spr_eye_1"},      {1, 0, V::Bumper, 0, "spr_bumper_1"},
                          {2, 0, V::Bumper, 0, "spr_bumper_2"},      {3, 100, V::Shooter, 1, "spr_eye_3"},
                          {3, 0, V::LaserBumper, 0, "spr_bumper_3"}, {4, 100, V::Shooter, 1, "spr_eye_4"},
                          {5, 100, V::Boss, 0, "spr_eye_5"},         {5, 0, V::Boss, 0, "spr_eye_5"}};
    for (const Case& c : cases) {
        EyeField f;
        Ship& s = f.arrivedShip(0, c.tier, c.percent);
        const Eye* e = f.eye(s);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->variant, c.variant) << c.tier << " " << c.percent;
        EXPECT_EQ(e->weapontype, c.weapontype) << c.tier << " " << c.percent;
        EXPECT_EQ(e->spriteName(), c.sprite) << c.tier << " " << c.percent;
        // Frame 1 is the look of an Eye that is ready to be struck.
        EXPECT_EQ(e->frame, 1);
    }
    // Tier-4 bumpers are split between the swirlie kind and the laser-burst kind, each in its look.
    EyeField f(7);
    Ship& s = f.arrivedShip(3, 4, 0);
    int lasers = 0, swirlies = 0;
    for (int n = 0; n < 8; ++n) {
        const Eye& e = *f.eye(s, n);
        lasers += e.variant == V::LaserBumper;
        swirlies += e.variant == V::SwirlieBumper;
        EXPECT_EQ(e.spriteName(), e.variant == V::LaserBumper ? "spr_bumper_3" : "spr_bumper_4");
    }
    EXPECT_EQ(lasers + swirlies, 8);
    // Both kinds turn up among eight Eyes with seed 7. A change in the order of random draws may
    // need another seed here.
    EXPECT_GT(lasers, 0);
    EXPECT_GT(swirlies, 0);
}

TEST(EnemiesEye, BossEyeMakesThreeSatellites) {
    EyeField f;
    Ship& s = f.arrivedShip(0, 5, 100);
    Eye* boss = f.eye(s);
    std::vector<Eye*> sats;
    for (Eye* e : f.all<Eye>())
        if (e != boss) sats.push_back(e);
    ASSERT_EQ(sats.size(), 3u);
    // The satellites are expected in the order they were made, evenly spaced around the boss.
    const double angles[3] = {0, 120, 240};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sats[std::size_t(i)]->variant, EyeVariant::Satellite);
        EXPECT_EQ(sats[std::size_t(i)]->spriteName(), "spr_bumper_6");
        EXPECT_EQ(sats[std::size_t(i)]->orbitParent, boss->ref<Eye>());
        EXPECT_EQ(sats[std::size_t(i)]->orbitAngle, angles[i]);
        // A satellite belongs to the same Ship as the boss, while orbitParent names the boss it
        // circles.
        EXPECT_EQ(sats[std::size_t(i)]->parent, s.ref<Ship>());
        EXPECT_EQ(sats[std::size_t(i)]->weapontype, 0);
        EXPECT_EQ(sats[std::size_t(i)]->depth, boss->depth);
        const double d = pointDistance(sats[std::size_t(i)]->x, sats[std::size_t(i)]->y, boss->x, boss->y);
        EXPECT_GE(d, 8 - 1e-9);
        EXPECT_LE(d, 16);
    }
}

TEST(EnemiesEye, StrikeOnADescendingShipOnlyClinks) {
    for (bool fire : {false, true}) {
        EyeField f;
        f.paddle().powerupFireball = fire;
        // Starting above the room keeps the Ship on its way down after 31 steps, when its Eyes
        // exist but are still in mode -1.
        Ship& s = f.ship(0, 0, 0, 48, -40);
        f.rig.run(31);
        Eye& e = *f.eye(s);
        ASSERT_EQ(e.mode, -1);
        const auto v = f.strikeWithBall(e);
        EXPECT_EQ(e.timesHit, 0);
        // A timer at -1 is not running, so the strike has not started the Eye's death.
        EXPECT_EQ(e.timers[Eye::DeathCheck], -1);
        EXPECT_EQ(e.mode, -1);
        // A fireball makes neither the clink nor the burn while the Ship descends.
        EXPECT_EQ(f.startedNow("snd_clink"), fire ? 0 : 1);
        EXPECT_EQ(f.startedNow("snd_burn"), 0);
        if (fire) {
            EXPECT_EQ(v.vspeed, 1.25); // burns through, no bounce
        } else {
            EXPECT_LT(v.vspeed, 0);
        }
    }
}

TEST(EnemiesEye, LowTiersDieTenStepsAfterTheFirstStrike) {
    struct Case {
        int tier;
        double percent;
        const char* sound; // released with the death projectile, or null
        KindId released;   // kind released, or -1
    };
    // Only bumpers release something here: tier 1 a Fireball, tier 2 an Iceball. Tier 0 and the
    // shooters leave debris alone.
    const Case cases[] = {{0, 0, nullptr, -1},
                          {0, 100, nullptr, -1},
                          {1, 0, "snd_fireball", kindIdOf<Fireball>()},
                          {1, 100, nullptr, -1},
                          {2, 0, "snd_iceball", kindIdOf<Iceball>()},
                          {2, 100, nullptr, -1}};
    for (const Case& c : cases) {
        EyeField f;
        Ship& s = f.arrivedShip(0, c.tier, c.percent);
        Eye& e = *f.eye(s);
        // A copy, since the name is compared with the debris after the Eye is gone.
        const std::string look(e.spriteName());
        f.strikeWithBall(e);
        EXPECT_EQ(f.startedNow("snd_bumper"), 1);
        EXPECT_EQ(e.timers[Eye::DeathCheck], 10);
        EXPECT_EQ(e.frame, 2);
        f.rig.run(5);
        // The struck look lasts five steps, half as long as the death timer.
        EXPECT_EQ(e.frame, 1);
        f.strikeWithBall(e); // counted again, but the death timer keeps running
        EXPECT_EQ(e.timesHit, 2);
        const double ex = e.x, ey = e.y;
        // Five steps have already passed, so the Eye goes ten steps after the first strike; the
        // second one does not restart the timer.
        EXPECT_EQ(f.stepsUntilGone(e), 5) << c.tier;
        int debris = 0;
        // Sprite, scale and alpha together pick out the pieces in the Eye's own look, just as they
        // were made.
        for (const Entity* d : f.w.allEntities())
            if (d->is<Debris>() && d->spriteName() == look && d->xScale == 0.2 && d->alpha == 1) ++debris;
        EXPECT_EQ(debris, 4);
        const int releasedCount =
            f.w.count<Fireball>() + f.w.count<Iceball>() + f.w.count<Swirlie>() + f.w.count<Laser>();
        if (c.released < 0) {
            EXPECT_EQ(releasedCount, 0) << c.tier << " " << c.percent;
            continue;
        }
        EXPECT_EQ(releasedCount, 1);
        EXPECT_EQ(f.played(c.sound), 1);
        for (const Entity* p : f.w.allEntities()) {
            // Compares the kind at run time because the expected type differs from row to row.
            if (p->kind() != c.released) continue;
            EXPECT_EQ(p->depth, 4);
            EXPECT_NEAR(p->x, ex, 1e-9);
            EXPECT_NEAR(p->vspeed(), 0.505, 1e-9); // 0.5, then one step of gravity
            EXPECT_EQ(p->gravity, 0.005);
            EXPECT_NEAR(p->y, ey + 0.505, 1e-9);
        }
    }
}

// One hit is too few for these tiers, so the death check spares the Eye and goes back to -1. That
// lets the next strike start it afresh, and with two hits the Eye dies ten steps later.
TEST(EnemiesEye, HighTiersNeedTwoHitsAndReArm) {
    for (int tier : {3, 4}) {
        EyeField f;
        Ship& s = f.arrivedShip(0, tier, 100);
        Eye& e = *f.eye(s);
        const EntityId id = e.id();
        f.strikeWithBall(e);
        f.rig.run(10);
        ASSERT_NE(f.w.find(id), nullptr) << tier;
        EXPECT_EQ(e.timesHit, 1);
        EXPECT_EQ(e.timers[Eye::DeathCheck], -1);
        f.strikeWithBall(e);
        EXPECT_EQ(e.timesHit, 2);
        EXPECT_EQ(e.timers[Eye::DeathCheck], 10);
        EXPECT_EQ(f.stepsUntilGone(e), 10) << tier;
    }
}

// Strikes come one step apart. The first counts; the next four still sound and renew the struck
// look but leave timesHit at 1. The sixth falls five steps after the first and counts again.
TEST(EnemiesEye, HitsCountAtMostOncePerFiveSteps) {
    EyeField f;
    Ship& s = f.arrivedShip(0, 3, 0);
    Eye& e = *f.eye(s);
    for (int i = 0; i < 5; ++i) {
        f.strikeWithBall(e);
        EXPECT_EQ(f.startedNow("snd_bumper"), 1) << i;
        EXPECT_EQ(e.timesHit, 1) << i;
        EXPECT_EQ(e.frame, 2);
        EXPECT_EQ(e.timers[Eye::StruckLook], 5);
        f.rig.run(1);
    }
    f.strikeWithBall(e);
    EXPECT_EQ(e.timesHit, 2);
    // A second striker in the same step finds the Eye struck and only clinks.
    f.strikeWithBall(e);
    EXPECT_EQ(f.startedNow("snd_clink"), 1);
    EXPECT_EQ(e.timesHit, 2);
}

TEST(EnemiesEye, BiggerCountsTwiceAndShakes) {
    {
        EyeField f;
        f.paddle().powerupBigger = true;
        Ship& s = f.arrivedShip(0, 3, 100);
        Eye& e = *f.eye(s);
        // A single strike is worth two hits, just enough to kill a tier-3 Eye at its first death
        // check.
        f.strikeWithBall(e);
        EXPECT_EQ(f.g().screenshake, 2);
        ASSERT_NE(f.lastStarted(), nullptr);
        EXPECT_EQ(f.lastStarted()->asset, "snd_bumper");
        // The pitch is about half that of a normal bump, which lies between 0.9 and 1.1.
        EXPECT_GE(f.lastStarted()->pitch, 0.45);
        EXPECT_LT(f.lastStarted()->pitch, 0.55);
        EXPECT_EQ(f.stepsUntilGone(e), 10);
    }
    EyeField f;
    f.paddle().powerupBigger = true;
    Ship& s = f.arrivedShip(0, 5, 0);
    Eye& boss = *f.eye(s);
    const EntityId id = boss.id();
    f.strikeWithBall(boss);
    // Five steps let the damage cooldown end, so that the second strike counts too.
    f.rig.run(5);
    f.strikeWithBall(boss);
    // Twenty steps after the first strike its death check is past, and the boss has survived four
    // hits. The third strike brings it to six, and it dies ten steps later.
    f.rig.run(15);
    ASSERT_NE(f.w.find(id), nullptr);
    EXPECT_EQ(boss.timesHit, 4);
    f.strikeWithBall(boss);
    EXPECT_EQ(f.stepsUntilGone(boss), 10);
    // A boss releases no projectile when it dies.
    EXPECT_EQ(f.w.count<Laser>() + f.w.count<Fireball>() + f.w.count<Iceball>() + f.w.count<Swirlie>(), 0);
}

TEST(EnemiesEye, FireAndReturningBoomerangBallsPassThrough) {
    struct Case {
        bool fire;
        BallLook look;
        const char* sound; // on a ready eye
        bool shakes;
    };
    // Both balls keep their velocity and do damage, twice over because of powerupBigger. They
    // differ in effect: the fireball burns without shaking the screen, the returning boomerang
    // shakes it in silence.
    const Case cases[] = {{true, BallLook::Plain, "snd_burn", false},
                          {false, BallLook::BoomerangReturn, nullptr, true}};
    for (const Case& c : cases) {
        EyeField f;
        f.paddle().powerupFireball = c.fire;
        f.paddle().powerupBigger = true;
        Ship& s = f.arrivedShip(0, 3, 0);
        Eye& e = *f.eye(s);
        const auto v = f.strikeWithBall(e, c.look);
        EXPECT_EQ(e.timesHit, 2) << int(c.look);
        EXPECT_EQ(v.vspeed, 1.25) << int(c.look);
        EXPECT_EQ(v.hspeed, 0) << int(c.look);
        // The size of the whole list is checked, so an unexpected sound of another name fails as
        // well.
        EXPECT_EQ(int(f.rig.audio.started().size()), c.sound ? 1 : 0) << int(c.look);
        if (c.sound) {
            EXPECT_EQ(f.startedNow(c.sound), 1);
        }
        EXPECT_EQ(f.g().screenshake == 2, c.shakes) << int(c.look);
        // On the Eye again within the step: struck already, so no burn.
        f.strikeWithBall(e, c.look);
        EXPECT_EQ(int(f.rig.audio.started().size()), c.sound ? 1 : 0) << int(c.look);
    }
}

TEST(EnemiesEye, ParriedLasersStrikeInTheCollisionPhase) {
    struct Case {
        bool parried, ready, invulnerable;
        const char* sound;
        bool laserRemains;
        int hits;
    };
    // The rows are: an unparried Laser, which does nothing; a normal strike, which uses up the
    // Laser; a strike during the damage cooldown, which sounds but neither counts nor spends it;
    // and a strike on a descending Eye, which only clinks.
    const Case cases[] = {{false, true, false, nullptr, true, 0},
                          {true, true, false, "snd_bumper", false, 1},
                          {true, true, true, "snd_bumper", true, 0},
                          {true, false, false, "snd_clink", true, 0}};
    for (const Case& c : cases) {
        EyeField f;
        Ship& s = c.ready ? f.arrivedShip(0, 3, 0) : f.ship(0, 3, 0, 48, 20);
        if (!c.ready) {
            s.yGoal = 120; // still descending, inside the room
            f.rig.run(31);
        }
        Eye& e = *f.eye(s);
        e.canTakeDamage = !c.invulnerable;
        // Without a running cooldown the step below could make the Eye vulnerable again before the
        // collision.
        if (c.invulnerable) e.timers[Eye::DamageCooldown] = 50;
        // A descending Eye moves 5 px down before the collisions of the next step.
        Laser& l =
            f.w.create<Laser>(e.x, e.y + (c.ready ? 0 : 5), 0, [&](Laser& p) { p.wasParried = c.parried; });
        const EntityId laser = l.id();
        f.rig.run(1);
        EXPECT_EQ(f.w.find(laser) != nullptr, c.laserRemains);
        EXPECT_EQ(e.timesHit, c.hits);
        const int strikeSounds = f.played("snd_bumper") + f.played("snd_clink");
        // Sums both sounds since the start, so a second strike or the wrong sound would show.
        EXPECT_EQ(strikeSounds, c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(f.played(c.sound), 1);
            const PlayedSound& p = *std::find_if(f.rig.allSounds.begin(), f.rig.allSounds.end(),
                                                 [&](const PlayedSound& x) { return x.asset == c.sound; });
            EXPECT_GE(p.pitch, 0.9);
            EXPECT_LT(p.pitch, 1.1);
        }
    }
}

TEST(EnemiesEye, SixLaserBurstFromARandomBase) {
    // The limits start the wrong way round so that the first seed replaces both.
    double lowest = 90, highest = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        EyeField f(seed);
        Ship& s = f.arrivedShip(0, 3, 0);
        Eye& e = *f.eye(s);
        ASSERT_EQ(e.variant, EyeVariant::LaserBumper);
        // Sets up a death in the very next step, which saves striking the Eye and leaves the
        // Lasers only one step old.
        e.timesHit = 2;
        e.timers[Eye::DeathCheck] = 1;
        const EntityId id = e.id();
        f.rig.run(1);
        ASSERT_EQ(f.w.find(id), nullptr);
        EXPECT_EQ(f.played("snd_laser"), 1);
        const auto lasers = f.all<Laser>();
        ASSERT_EQ(lasers.size(), 6u);
        const double base = lasers[0]->direction();
        lowest = std::min(lowest, base);
        highest = std::max(highest, base);
        EXPECT_GE(base, 0);
        EXPECT_LT(base, 90);
        for (int i = 0; i < 6; ++i) {
            const Laser& l = *lasers[std::size_t(i)];
            // The six directions are 60 degrees apart, counted from the first Laser. A base of 20
            // gives 20, 80, 140, 200, 260 and 320.
            EXPECT_NEAR(angleDifference(l.direction(), base + 60 * i), 0, 1e-9);
            EXPECT_NEAR(l.angle, l.direction(), 1e-9);
            EXPECT_NEAR(l.speed(), 1.25, 1e-12);
            EXPECT_EQ(l.statVelocity, 1.25);
            EXPECT_FALSE(l.wasParried);
            EXPECT_EQ(l.depth, 4);
        }
    }
    // Over 60 seeds the base has to reach both the lower and the upper third of its range, which a
    // fixed or narrow base would fail.
    EXPECT_LT(lowest, 30);
    EXPECT_GT(highest, 60);
}

TEST(EnemiesEye, SlowMotionStretchesEyeTimers) {
    EyeField f;
    Ship& s = f.arrivedShip(0, 0, 0);
    Eye& e = *f.eye(s);
    // Turned on after arrival, so the 32 steps in arrivedShip() are still enough to ready the Eye.
    f.g().slowmo = true;
    f.strikeWithBall(e);
    EXPECT_EQ(f.stepsUntilGone(e), 19); // 10 steps of timer at half rate
}

TEST(EnemiesEye, SatelliteFiresBackAndNeverDies) {
    EyeField f;
    // The Paddle must exist before the strike, because the satellite takes its aim at that moment.
    Paddle& p = f.paddle();
    Ship& s = f.arrivedShip(0, 5, 0);
    Eye* sat = nullptr;
    for (Eye* e : f.all<Eye>())
        if (e->isSatellite()) sat = e;
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(sat->mode, 0);
    EXPECT_EQ(sat->frame, 0); // the Ship never lights a satellite
    f.strikeWithLaser(*sat);
    EXPECT_EQ(f.w.count<Laser>(), 0); // the parried Laser is spent
    EXPECT_EQ(f.startedNow("snd_bumper"), 1);
    EXPECT_EQ(sat->timesHit, 1);
    ASSERT_TRUE(sat->projectileDir.has_value());
    const double aim = *sat->projectileDir;
    EXPECT_NEAR(aim, pointDirection(sat->x, sat->y, p.x, p.y), 1e-9);
    // The return shot comes five steps after the strike, along the direction stored then, and the
    // stored direction is cleared with it.
    f.rig.run(4);
    EXPECT_EQ(f.w.count<Laser>(), 0);
    f.rig.run(1);
    const auto lasers = f.all<Laser>();
    ASSERT_EQ(lasers.size(), 1u);
    EXPECT_NEAR(lasers[0]->speed(), 1.3, 1e-12);
    EXPECT_NEAR(lasers[0]->direction(), aim, 1e-9);
    EXPECT_EQ(lasers[0]->depth, sat->depth - 1);
    EXPECT_FALSE(sat->projectileDir.has_value());
    const EntityId id = sat->id();
    // That makes 45 steps since the strike, far beyond the ten after which other Eyes are checked.
    f.rig.run(40);
    ASSERT_NE(f.w.find(id), nullptr); // its death check always spares it
    EXPECT_EQ(sat->frame, 1);
    (void)s;
}

} // namespace
