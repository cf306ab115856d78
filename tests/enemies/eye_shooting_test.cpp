// Shooter eyes' reload cycle, shots and looks, and the boss satellites' orbit.
#include "backends/headless/headless.h"
#include "enemies/eye.h"
#include "enemies/projectiles.h"
#include "enemies/ship.h"
#include "enemies_rig.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the timed life of Eyes step by step: charge, aim lock, shot, the drawn ring and iris, and
// the orbit of satellites. The field holds a Manager and a Paddle, and the pointer is set before
// the Paddle is made so that it stays under the Ship. Tests get a Ship from shooters(), whose Eyes
// have just begun a cycle, and then count steps from 1, either with watch() or by running the rig
// themselves. Timers, aims and frames are sometimes written straight into an Eye to reach one
// state without playing up to it.
struct ShootingField : EnemiesRig {
    ShootingField() {
        manager = &w.create<Manager>(0, 0, 0);
        rig.pointer(48, 150);
        paddle = &w.create<Paddle>(48, 150, 0);
    }
    // An arrived Ship whose Eyes all shoot and start their first cycle without an offset.
    // Returns the step (counted from now) at which the cycle started.
    Ship& shooters(int shipType, int tier) {
        // The offset has to be cleared in the gap between the Eyes being made and their kind
        // choice, hence 30 steps and then one more. Cleared later, the first cycle would already
        // have begun with its offset and every step number in these tests would shift.
        Ship& s = ship(shipType, tier, 100);
        rig.run(30);
        for (int n = 0; n < s.numChildren; ++n) eye(s, n)->alarmOffset = 0;
        rig.run(1); // kind choice; the cycle starts in the same step
        return s;
    }
    // Step numbers counted from 1 at the start of watch(). A step appears once per sound in the
    // two sound lists, but once per volley in shots.
    struct Log {
        std::vector<int> charges, shots, laserSounds;
    };
    // A shot is noticed as a rise in the number of Lasers, so a pair fired together gives one
    // entry. A step in which as many Lasers leave as arrive gives none, so the watched volleys
    // must not overlap that way.
    Log watch(int steps) {
        Log log;
        int lasersBefore = w.count<Laser>();
        for (int i = 1; i <= steps; ++i) {
            rig.run(1);
            // rig.sounds holds the latest step alone, which ties each sound to step i.
            for (const PlayedSound& p : rig.sounds) {
                if (p.asset == "snd_charge_laser") log.charges.push_back(i);
                if (p.asset == "snd_laser") log.laserSounds.push_back(i);
            }
            const int lasers = w.count<Laser>();
            if (lasers > lasersBefore) log.shots.push_back(i);
            lasersBefore = lasers;
        }
        return log;
    }
    // Finds the first sprite of that name in the latest frame, or null. The result points into the
    // renderer's list, so read it before running another step.
    const RecordedDraw* drawn(const std::string& sprite) const {
        for (const RecordedDraw& d : rig.renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Sprite && d.spriteName == sprite) return &d;
        return nullptr;
    }
    Manager* manager = nullptr;
    Paddle* paddle = nullptr;
};

TEST(EnemiesShooting, ReloadCycleTimingByTier) {
    struct Case {
        int tier;
        int period;
        std::size_t lasersPerShot;
        double speed;
    };
    // Tier 3 waits 30 steps before each reload, so it fires at 230 and 460 and charges at 31 and
    // 261. The other tiers fire at 200 and 400 and charge at 1 and 201.
    for (const Case& c :
         {Case{0, 200, 1, 1.6}, Case{2, 200, 1, 1.6}, Case{3, 230, 2, 1.4}, Case{4, 200, 2, 1.4}}) {
        ShootingField f;
        Ship& s = f.shooters(0, c.tier);
        Eye& e = *f.eye(s);
        // The reload time is not whole: 199.8 lasts into the 200th step, which is where the shot
        // falls.
        EXPECT_NEAR(e.maxReloadTime, 199.8, 1e-9);
        const int first = c.tier == 3 ? 230 : 200;
        const auto log = f.watch(first + c.period);
        EXPECT_EQ(log.shots, (std::vector<int>{first, first + c.period})) << c.tier;
        // Comparing the two lists also proves one sound per volley, since a pair with two sounds
        // would list its step twice.
        EXPECT_EQ(log.laserSounds, log.shots);
        const int o = c.tier == 3 ? 30 : 0;
        EXPECT_EQ(log.charges, (std::vector<int>{1 + o, first + 1 + (c.tier == 3 ? 30 : 0)})) << c.tier;
        // The first shot has left the room by now; the second was fired in the last step.
        const auto lasers = f.all<Laser>();
        ASSERT_EQ(lasers.size(), c.lasersPerShot);
        for (const Laser* l : lasers) {
            EXPECT_NEAR(l->speed(), c.speed, 1e-12);
            EXPECT_NEAR(l->angle, l->direction(), 1e-9);
            EXPECT_EQ(l->depth, e.depth - 1);
        }
        if (c.lasersPerShot == 2) {
            // The pair spreads 18 degrees either side of the locked aim (straight down here).
            EXPECT_NEAR(angleDifference(lasers[0]->direction(), 270), 18, 1e-6);
            EXPECT_NEAR(angleDifference(lasers[1]->direction(), 270), -18, 1e-6);
        }
    }
}

// Eight Eyes run in lockstep here, so all eight charge and fire in the same steps. The logs would
// hold repeated numbers if more than one of them were heard.
TEST(EnemiesShooting, OneChargeAndOneShotSoundPerStep) {
    ShootingField f;
    Ship& s = f.shooters(3, 0);
    const auto log = f.watch(200);
    EXPECT_EQ(log.charges, std::vector<int>{1});
    EXPECT_EQ(log.laserSounds, std::vector<int>{200});
    EXPECT_EQ(f.w.count<Laser>(), 8);
    int withSound = 0;
    for (int n = 0; n < 8; ++n) withSound += f.eye(s, n)->mySnd != kNoSound;
    // Just the Eye that got to play the charge sound keeps a handle; the other seven stay at
    // kNoSound.
    EXPECT_EQ(withSound, 1);
    // Both flags must be down again once the step is over, or the next volley would be silent.
    EXPECT_FALSE(f.manager->laserSndActive);
    EXPECT_FALSE(f.manager->playedLaserSndThisFrame);
}

TEST(EnemiesShooting, ChargeSoundStopsAtTheShot) {
    ShootingField f;
    Ship& s = f.shooters(0, 0);
    f.rig.run(1);
    Eye& e = *f.eye(s);
    ASSERT_NE(e.mySnd, kNoSound);
    // 1 + 198 steps leave the Eye one step short of its shot at 200.
    f.rig.run(198);
    // Whatever the charge sound's length, the Eye stops the handle it holds when it fires.
    e.mySnd = f.rig.audio.play("snd_charge_laser", 1, 1, true);
    f.rig.run(1);
    EXPECT_EQ(f.w.count<Laser>(), 1);
    EXPECT_FALSE(f.rig.audio.isPlaying(e.mySnd));
}

TEST(EnemiesShooting, AimLocksTenStepsBeforeTheShot) {
    ShootingField f;
    Ship& s = f.shooters(0, 0);
    Eye& e = *f.eye(s);
    // Step 190 is the first with a locked direction, ten before the shot at 200.
    f.rig.run(189);
    EXPECT_FALSE(e.projectileDir.has_value());
    f.rig.run(1);
    ASSERT_TRUE(e.projectileDir.has_value());
    const double locked = *e.projectileDir;
    EXPECT_NEAR(locked, pointDirection(e.x, e.y, f.paddle->x, f.paddle->y), 1e-9);
    f.rig.pointer(0, 150); // the Paddle runs off to the left
    f.rig.run(10);
    ASSERT_EQ(f.w.count<Laser>(), 1);
    EXPECT_NEAR(f.all<Laser>()[0]->direction(), locked, 1e-9);
    // Shows that the Paddle really moved; otherwise an Eye that aimed afresh at the shot would
    // pass as well.
    EXPECT_LT(f.paddle->x, 20);
    EXPECT_FALSE(e.projectileDir.has_value());
}

TEST(EnemiesShooting, SlowMotionDoublesEveryPhase) {
    ShootingField f;
    // Set before the Ship is made, so the kind choice is slowed too and may need the extra step
    // below. A Reload timer of -1 is one that is not running.
    f.g().slowmo = true;
    Ship& s = f.shooters(0, 0);
    Eye& e = *f.eye(s);
    if (e.timers[Eye::Reload] == -1) f.rig.run(1); // the kind choice itself waited twice as long
    ASSERT_NE(e.timers[Eye::Reload], -1);
    int lockedAt = -1;
    std::vector<int> shots, charges;
    for (int i = 1; i <= 400; ++i) {
        f.rig.run(1);
        if (lockedAt < 0 && e.projectileDir) lockedAt = i;
        // Passing false asks about the latest step only, so i is the step of the sound itself.
        if (f.played("snd_charge_laser", false)) charges.push_back(i);
        if (f.played("snd_laser", false)) shots.push_back(i);
    }
    // The normal steps 1, 190 and 200 become 2, 380 and 400, and the speed of 1.6 becomes 0.8.
    EXPECT_EQ(charges, std::vector<int>{2});
    EXPECT_EQ(lockedAt, 380);
    EXPECT_EQ(shots, std::vector<int>{400});
    EXPECT_NEAR(f.all<Laser>()[0]->speed(), 0.8, 1e-12); // made in slow motion
}

TEST(EnemiesShooting, RingClosesAsTheShotNears) {
    ShootingField f;
    Ship& s = f.shooters(0, 3);
    Eye& e = *f.eye(s);
    // The ring is told apart from other circles by its colour, and its radius is read from the
    // width field.
    auto ring = [&]() -> const RecordedDraw* {
        for (const RecordedDraw& d : f.rig.renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Circle && d.color == Color::hex(0xCCC5E1)) return &d;
        return nullptr;
    };
    f.rig.run(29);
    EXPECT_EQ(ring(), nullptr); // the tier-3 cycle's first 30 steps show no ring
    f.rig.run(100);
    const RecordedDraw* r = ring();
    ASSERT_NE(r, nullptr);
    const double t = e.timers[Eye::Reload];
    EXPECT_NEAR(r->x1, e.x - 0.66, 1e-9);
    EXPECT_NEAR(r->y1, e.y - 0.66, 1e-9);
    // With t the reload time left, the radius falls from 32 to 3 while the alpha rises from 0 to
    // 0.4. Halfway, at t = 99.9, they are 17.5 and 0.2.
    EXPECT_NEAR(r->width, 3 + 29 * t / 199.8, 1e-9) << "radius";
    EXPECT_NEAR(r->alpha, 0.4 - 0.4 * t / 199.8, 1e-9);
}

TEST(EnemiesShooting, IrisLooksAlongTheAim) {
    struct Case {
        double aim;
        int frame;
    };
    // The middle frame covers aims less than 25 degrees from straight down. The edges belong to
    // the sides: 245 gives frame 0 and 295 gives frame 2.
    const Case cases[] = {{270, 1}, {245.5, 1}, {294.5, 1}, {245, 0}, {295, 2}, {200, 0}, {350, 2}};
    for (int tier : {0, 3}) {
        ShootingField f;
        Ship& s = f.shooters(0, tier);
        Eye& e = *f.eye(s);
        const std::string iris = tier == 3 ? "spr_iris_robot" : "spr_iris";
        for (const Case& c : cases) {
            e.projectileDir = c.aim;
            f.rig.run(1);
            const RecordedDraw* d = f.drawn(iris);
            ASSERT_NE(d, nullptr) << c.aim;
            EXPECT_EQ(d->sprite.frame, c.frame) << c.aim;
            EXPECT_EQ(d->sprite.x, e.x);
        }
        // Hidden while the Eye shows its struck frame.
        e.frame = 2;
        // The long timer keeps the struck frame from being reset during the one step that draws
        // it.
        e.timers[Eye::StruckLook] = 50;
        f.rig.run(1);
        EXPECT_EQ(f.drawn(iris), nullptr);
    }
}

// Ten steps turn the orbit by 2.5 degrees around an unhit boss and by 5 after four hits. The
// expected values ignore slowmo on purpose: the whirl keeps its pace in slow motion.
TEST(EnemiesShooting, SatellitesWhirlFasterAsTheBossIsHit) {
    for (int hits : {0, 4}) {
        for (bool slowmo : {false, true}) {
            ShootingField f;
            Ship& s = f.arrivedShip(0, 5, 0);
            Eye& boss = *f.eye(s);
            // Written after arrival, when the satellites already exist, so only their speed can
            // respond to it.
            boss.timesHit = hits;
            f.g().slowmo = slowmo;
            std::vector<Eye*> sats;
            for (Eye* e : f.all<Eye>())
                if (e->isSatellite()) sats.push_back(e);
            ASSERT_EQ(sats.size(), 3u);
            const double before = sats[0]->orbitAmount, percentBefore = sats[0]->curvePercent;
            f.rig.run(10);
            const double m = hits == 4 ? 1 : 0.5;
            EXPECT_NEAR(sats[0]->orbitAmount - before, 5 * m, 1e-9);
            EXPECT_NEAR(sats[0]->curvePercent - percentBefore, 0.1 * m, 1e-9);
            for (Eye* sat : sats) {
                EXPECT_EQ(sat->mode, 0);
                const double a = (sat->orbitAmount + sat->orbitAngle) * kDegToRad;
                EXPECT_NEAR(sat->x, boss.x + sat->orbitDist * std::cos(a), 1e-9);
                // Screen y grows downward while angles turn counterclockwise, hence the minus.
                EXPECT_NEAR(sat->y, boss.y - sat->orbitDist * std::sin(a), 1e-9);
                EXPECT_GE(sat->orbitDist, 8 - 1e-9);
                EXPECT_LE(sat->orbitDist, 16 + 1e-9);
            }
        }
    }
}

} // namespace
