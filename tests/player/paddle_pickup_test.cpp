/*
 * Hands powerups to a paddle one at a time and checks what each does to the paddle, the balls, the
 * glass and slow motion. A catch runs the handler that the paddle itself declares for powerups,
 * without a game step, so timers can be read at their full starting value. Effects end either by
 * calling onTimer directly or by running steps until the timer expires. Each test uses its own
 * rig, so an effect from one cannot reach another.
 */
#include "player_rig.h"

#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/walls.h"
#include "level/manager.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "powerups/powerup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// A rig with its Paddle already in place and the pointer at x 48.
struct PickupRig : PlayerRig {
    PickupRig() {
        rig.pointer(48, 100);
        p = &paddle();
    }
    // A Powerup carrying `index`, caught at once by the Paddle's touch handler.
    void catchEntry(int index) {
        Powerup& pu = w.create<Powerup>(48, 140, Powerup::kDepth);
        // The frame is what tells the handler which effect to apply, so it has to be set before
        // the handler runs.
        pu.frame = index;
        Collisions c;
        p->declareCollisions(c);
        // Going through the declared collisions also tests that the Paddle registers a handler for
        // this kind. Without one nothing would run, and the removal check below would fail.
        for (const Collisions::Entry& e : c.entries)
            if (e.kind == pu.kind()) e.handler(*p, pu);
        EXPECT_TRUE(pu.removed());
    }
    // A Ball waiting for a launch that never comes within a test, so it stays in the room.
    Ball& parked(double x, double y) {
        // The timer is overwritten while the ball is being created, before any step can count it
        // down.
        return w.create<Ball>(x, y, 0, [](Ball& b) { b.timers[Ball::Launch] = 1e6; });
    }
    // Belongs to the world and is set in the constructor.
    Paddle* p;
};
} // namespace

TEST(PowerupsPickup, TimedEntriesArmTheirTimerAfreshOnEveryCatchAndEndWithIt) {
    struct Case {
        int index, timer;
        double steps;
        // A pointer to member lets one table name a different bool of the Paddle in each row.
        bool Paddle::*flag;
    };
    const Case cases[] = {{3, Paddle::FireballEnd, 900, &Paddle::powerupFireball},
                          {4, Paddle::MagnetEnd, 900, &Paddle::powerupMagnet},
                          {8, Paddle::BoomerangEnd, 1500, &Paddle::powerupBoomerang},
                          {9, Paddle::AssistEnd, 2100, &Paddle::powerupAssist},
                          {10, Paddle::BiggerEnd, 1500, &Paddle::powerupBigger},
                          {11, Paddle::ReflectEnd, 2100, &Paddle::powerupParry}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        PickupRig f;
        f.catchEntry(c.index);
        EXPECT_TRUE(f.p->*c.flag);
        EXPECT_DOUBLE_EQ(f.p->timers[c.timer], c.steps);
        // A value unlike the starting one shows whether the second catch restarts the timer.
        // Adding to it would give 907 for the first row, not 900.
        f.p->timers[c.timer] = 7;
        f.catchEntry(c.index);
        EXPECT_DOUBLE_EQ(f.p->timers[c.timer], c.steps);
        // Firing the timer by hand spares running up to 2100 steps.
        f.p->onTimer(c.timer);
        EXPECT_FALSE(f.p->*c.flag);
    }
}

TEST(PowerupsPickup, EveryCatchGrowsThePaddleUpToTwoAndAHalfAndPlaysTheSound) {
    struct Case {
        int index;
        double before, after;
    };
    for (const Case c :
         {Case{0, 1, 1.8}, Case{0, 2, 2.5}, Case{3, 2.3, 2.5}, Case{6, 1, 1.4}, Case{11, 2.5, 2.5}}) {
        SCOPED_TRACE(c.before);
        PickupRig f;
        f.p->xScale = c.before;
        f.rig.audio.clearStarted();
        f.catchEntry(c.index);
        EXPECT_DOUBLE_EQ(f.p->xScale, c.after);
        EXPECT_EQ(f.startedNow("snd_powerup"), 1);
    }
}

TEST(PowerupsPickup, ChargesAreSetNotAdded) {
    PickupRig f;
    // One charge starts below the value its powerup gives and the other above, so a catch must
    // raise glue from 3 to 4 and lower bubble from 9 to 5.
    f.p->powerupGlue = 3;
    f.p->powerupBubble = 9;
    f.catchEntry(6);
    f.catchEntry(7);
    EXPECT_EQ(f.p->powerupGlue, 4);
    EXPECT_EQ(f.p->powerupBubble, 5);
    f.catchEntry(6);
    EXPECT_EQ(f.p->powerupGlue, 4);
}

TEST(PowerupsPickup, GhostballsSpawnTwoGhostsPerPlainBall) {
    PickupRig f;
    Ball& plain = f.ball(30, 60, 0.5, -1);
    f.ghost(70, 40, 0, -1);
    f.ghost(20, 90, 0, -1);
    f.catchEntry(1);
    // Three balls plus two new ones. The two ghosts already in play add nothing, otherwise there
    // would be nine.
    ASSERT_EQ(f.w.count<Ball>(), 5);
    int spawned = 0;
    f.w.forEach<Ball>([&](Ball& b) {
        // Ids rise in order of creation, so the plain ball and the two ghosts made right after it
        // hold the first three.
        if (b.id() <= plain.id() + 2) return; // the three that were there
        ++spawned;
        EXPECT_DOUBLE_EQ(b.x, 30);
        EXPECT_DOUBLE_EQ(b.y, 60);
        EXPECT_DOUBLE_EQ(b.alpha, 0.66);
        EXPECT_TRUE(b.spriteIs("spr_ball_ghost"));
        EXPECT_DOUBLE_EQ(b.timers[Ball::Launch], 1);
        // The sideways speed is drawn from -1 up to, but not including, 1, so the checks can only
        // fix its range.
        EXPECT_GE(b.hspeed(), -1);
        EXPECT_LT(b.hspeed(), 1);
    });
    EXPECT_EQ(spawned, 2);
}

// One piece starts hidden and one shown, which tells setting the flag from toggling it.
TEST(PowerupsPickup, GuardShowsEveryGlassPiece) {
    PickupRig f;
    Glass& a = f.glass(0, 156, false);
    Glass& b = f.glass(8, 156, true);
    f.catchEntry(2);
    EXPECT_TRUE(a.visible);
    EXPECT_TRUE(b.visible);
}

TEST(PowerupsPickup, BoomerangAndBiggerDressTheBallsButAReturningBallKeepsItsLook) {
    PickupRig f;
    Ball& plain = f.ball(30, 60, 0, -1);
    Ball& back = f.ball(50, 60, 0, 1);
    back.setLook(BallLook::BoomerangReturn);
    // Stopping the animation makes it visible if the catch restarts it on the returning ball.
    back.frameSpeed = 0;
    f.catchEntry(8);
    EXPECT_TRUE(plain.spriteIs("spr_ball_boomerang"));
    EXPECT_DOUBLE_EQ(plain.frameSpeed, 1);
    EXPECT_TRUE(back.spriteIs("spr_ball_boomerang_return"));
    EXPECT_DOUBLE_EQ(back.frameSpeed, 0);
    f.catchEntry(10);
    for (Ball* b : {&plain, &back}) {
        EXPECT_DOUBLE_EQ(b->xScale, 3);
        EXPECT_DOUBLE_EQ(b->yScale, 3);
    }
}

TEST(PowerupsPickup, SlowmoStartsAgainFromFullLengthWhenCaughtDuringSlowMotion) {
    PickupRig f;
    // The slow-motion timer lives on the Manager, so one has to exist before the catch.
    Manager& m = f.w.create<Manager>(0, 0, 99);
    f.rig.audio.clearStarted();
    f.catchEntry(5);
    EXPECT_TRUE(f.g().slowmo);
    EXPECT_DOUBLE_EQ(m.timers[Manager::SlowmoEnd], 1500);
    f.rig.run(100);
    EXPECT_DOUBLE_EQ(m.timers[Manager::SlowmoEnd], 1400); // the Manager's own timer is not stretched
    f.rig.audio.clearStarted();
    f.catchEntry(5);
    EXPECT_DOUBLE_EQ(m.timers[Manager::SlowmoEnd], 1500);
    EXPECT_EQ(f.startedNow("snd_slow_down"), 1);
    // A full 1500 steps are needed because the second catch put the timer back from 1400.
    f.rig.run(1500);
    EXPECT_FALSE(f.g().slowmo);
    EXPECT_EQ(f.played("snd_speed_up"), 1);
}

TEST(PowerupsPickup, EndingMagnetBoomerangAndBiggerUndressTheBalls) {
    PickupRig f;
    Ball& plain = f.parked(30, 60);
    Ball& back = f.parked(50, 60);
    for (int index : {4, 8, 10}) f.catchEntry(index);
    // The looks are set after the catches, which change them.
    back.setLook(BallLook::BoomerangReturn);
    plain.setLook(BallLook::Magnet);
    // A frame and speed other than 0 make the magnet's reset visible.
    plain.frame = 2;
    plain.frameSpeed = 1;
    f.p->onTimer(Paddle::MagnetEnd);
    EXPECT_TRUE(plain.spriteIs("spr_ball"));
    EXPECT_DOUBLE_EQ(plain.frame, 0);
    EXPECT_DOUBLE_EQ(plain.frameSpeed, 0);
    EXPECT_TRUE(back.spriteIs("spr_ball_boomerang_return")); // not the magnet's business
    back.frame = 1;
    f.p->onTimer(Paddle::BoomerangEnd);
    EXPECT_TRUE(back.spriteIs("spr_ball"));
    EXPECT_DOUBLE_EQ(back.frame, 1); // a boomerang's frame is kept
    EXPECT_DOUBLE_EQ(back.frameSpeed, 0);
    f.p->onTimer(Paddle::BiggerEnd);
    for (Ball* b : {&plain, &back}) {
        EXPECT_DOUBLE_EQ(b->xScale, 1);
        EXPECT_DOUBLE_EQ(b->yScale, 1);
    }
}

TEST(PowerupsPickup, ATimedEffectCaughtInSlowMotionLastsTwiceAsLong) {
    PickupRig f;
    f.g().slowmo = true;
    f.catchEntry(3);
    // From 900 at a net 0.5 per step, 1798 steps leave 1. The next step takes that to 0 and ends
    // the effect before any time is given back.
    f.rig.run(1798); // each step takes 1 from the timer and the stretch gives back 0.5
    EXPECT_TRUE(f.p->powerupFireball);
    f.rig.run(1);
    EXPECT_FALSE(f.p->powerupFireball);
}
