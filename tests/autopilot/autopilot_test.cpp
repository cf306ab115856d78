// The autopilot's judgement (where a ball lands, where to put the paddle to send it off at a
// slope) and the game it plays: long rallies at full skill, late levels and their shots.
#include "autopilot/autopilot.h"
#include "autopilot/autoplay.h"
#include "autopilot/demo_input.h"
#include "backends/headless/headless.h"
#include "enemies/eye.h"
#include "enemies/projectiles.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "powerups/powerup.h"
#include "runs/run_log.h"
#include "screens/game_over.h"
#include "tools/sim/runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace {
using namespace autopilot;

TEST(AutopilotJudgement, APredictedCrossingFoldsOffTheWallsAndTheCeiling) {
    struct Case {
        const char* what;
        double x, y, h, v;
        double steps, landX;
    } cases[] = {
        {"straight down", 48, 100, 0, 1, 44, 48},
        {"off the right wall", 80, 44, 1, 1, 100, 8},          // 14 px to the wall, 86 back
        {"off both walls", 50, 44, -1.5, 1, 100, 84},          // 48 to the left wall, 92 across, 10 back
        {"up to the ceiling first", 48, 42, 0.5, -1, 182, 49}, // 40 up and 142 down
        {"already on the line", 30, 144, 0.5, 1, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Crossing got = predictCrossing(c.x, c.y, c.h, c.v, 144, 2, 94, 2);
        EXPECT_DOUBLE_EQ(got.steps, c.steps);
        EXPECT_NEAR(got.x, c.landX, 1e-9);
    }
    EXPECT_TRUE(std::isinf(predictCrossing(48, 100, 1, 0, 144, 2, 94, 2).steps)); // level flight never lands
}

TEST(AutopilotJudgement, FoldingMirrorsAtEachWall) {
    EXPECT_DOUBLE_EQ(foldBetween(50, 2, 94), 50);
    EXPECT_DOUBLE_EQ(foldBetween(100, 2, 94), 88); // 6 past the right wall
    EXPECT_DOUBLE_EQ(foldBetween(-3, 2, 94), 7);   // 5 past the left wall
    EXPECT_DOUBLE_EQ(foldBetween(190, 2, 94), 6);  // past both
}

// The paddle angle rule, run on the real Paddle and Ball, sends the ball off at the slope the
// autopilot asked for.
TEST(AutopilotJudgement, ThePaddlePlacedForASlopeSendsTheBallOffAtIt) {
    HeadlessRig rig;
    startGame(rig.world);
    rig.run(1);
    rig.world.gotoRoom("game");
    rig.run(1);
    ASSERT_EQ(rig.world.roomName(), "game");
    Paddle& paddle = *rig.world.first<Paddle>();
    Ball& ball = *rig.world.first<Ball>();
    const double hw = (paddle.bbox().right - paddle.bbox().left) / 2;
    for (double slope : {-1.8, -1.0, -0.2, 0.0, 0.5, 1.5}) {
        SCOPED_TRACE(slope);
        ball.x = 40;
        paddle.x = paddleXForSlope(ball.x, slope, hw);
        ball.setVelocity(0, 1.25);
        applyPaddleAngleRule(ball, paddle, 1.25);
        EXPECT_NEAR(ball.hspeed() / -ball.vspeed(), slope, 1e-9);
    }
}

TEST(AutopilotSetup, PowerupSetsAreAllNoneOrIndexes) {
    std::array<bool, 12> some{};
    some[0] = some[3] = some[11] = true;
    std::array<bool, 12> all{}, none{};
    all.fill(true);
    EXPECT_EQ(parsePowerupSet("0,3,11"), some);
    EXPECT_EQ(parsePowerupSet("all"), all);
    EXPECT_EQ(parsePowerupSet("none"), none);
    for (const char* bad : {"", "12", "-1", "3,,4", "x", "3 ", "all,3"})
        EXPECT_FALSE(parsePowerupSet(bad)) << bad;
}

SessionSetup played(std::uint64_t seed, int startLevel = -1) {
    SessionSetup s;
    s.seed = seed;
    s.startLevel = startLevel;
    return s;
}

// A headless session played by the autopilot.
struct Played {
    explicit Played(SessionSetup setup) : rig(setup.seed), session(setup) { startGame(rig.world); }
    // Runs until `until` holds or `steps` have run; whether it held.
    bool runUntil(int steps, const std::function<bool()>& until) {
        for (int i = 0; i < steps; ++i) {
            session.beforeStep(rig.world, rig.input.state);
            rig.run(1);
            session.afterStep(rig.world);
            if (until()) return true;
        }
        return false;
    }
    HeadlessRig rig;
    Session session;
};

TEST(AutopilotPlay, AtFullSkillItKeepsTheBallInPlayForThousandsOfSteps) {
    for (std::uint64_t seed : {1u, 2u}) {
        Played p(played(seed));
        p.runUntil(6000, [] { return false; });
        ASSERT_EQ(p.session.log().runs().size(), 1u) << "seed " << seed;
        const RunRecord& run = p.session.log().runs()[0];
        EXPECT_EQ(run.end, "unfinished") << "seed " << seed;
        EXPECT_GE(run.level, 3) << "seed " << seed; // it breaks eyes, not only returns the ball
    }
}

// Tier 3 and 4 bumper eyes die into six Lasers or a Swirlie.
TEST(AutopilotPlay, LateEyesDieIntoTheirShots) {
    struct Case {
        int level;
        const char* shot;
    } cases[] = {{17, "six Lasers"}, {22, "six Lasers"}, {22, "a Swirlie"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ": " + c.shot);
        Played p(played(5, c.level));
        const bool six = std::string(c.shot) == "six Lasers";
        int lasersBefore = 0;
        const bool seen = p.runUntil(20000, [&] {
            if (!six) return p.rig.world.count<Swirlie>() > 0;
            // A burst: six new Lasers in one step, all from one point.
            const int now = p.rig.world.count<Laser>();
            const bool burst = now - lasersBefore >= 6;
            lasersBefore = now;
            return burst;
        });
        EXPECT_TRUE(seen);
        EXPECT_GE(globals(p.rig.world).score, c.level);
    }
}

TEST(AutopilotPlay, AFirstRunPastLevel25ShowsTheSummedBonus) {
    Played p(played(3, 25));
    ASSERT_TRUE(p.runUntil(400, [&] { return p.rig.world.count<Eye>() > 0; }));
    // Let the ball go: the pointer stays far from it.
    GameOver* over = nullptr;
    for (int i = 0; i < 5000 && !over; ++i) {
        Ball* b = p.rig.world.first<Ball>();
        p.rig.input.pointer(b && b->x < 48 ? 96 : 0, 150);
        p.rig.run(1);
        over = p.rig.world.first<GameOver>();
    }
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->giveSpecialBonus);
    EXPECT_DOUBLE_EQ(over->specialBonusAmt, 10 + 15 + 20 + 20 + 20);
    EXPECT_DOUBLE_EQ(globals(p.rig.world).currency, 25 + 85);
}

// What the autopilot gives the game is a mouse's input and nothing else: played back as such
// on the same seed, it makes the same run, entity for entity.
TEST(AutopilotPlay, ItsRunIsTheRunItsInputMakes) {
    HeadlessRig played(9), replayed(9);
    startGame(played.world);
    startGame(replayed.world);
    Autopilot pilot(autopilotSeed(9));
    for (int i = 0; i < 3000; ++i) {
        const InputState s = pilot.decide(played.world);
        for (ScriptedInput* in : {&played.input, &replayed.input}) {
            in->pointer(s.pointerX, s.pointerY);
            if (s.pressed) in->press();
            else if (!s.buttonHeld)
                in->release();
        }
        played.run(1);
        replayed.run(1);
    }
    EXPECT_EQ(played.world.roomName(), "game");
    EXPECT_EQ(traceStep(played, 3000).dump(), traceStep(replayed, 3000).dump());
}

template <class T> Entity& dropAt(World& w, double x) { return w.create<T>(x, 100, 4); }

// While no ball needs it, the autopilot steps aside from a shot falling onto the paddle and goes
// for a powerup falling beside it.
TEST(AutopilotPlay, SparesTimeToDodgeShotsAndCatchPowerups) {
    struct Case {
        const char* what;
        Entity& (*drop)(World&, double x);
        double dx; // from the paddle
    } cases[] = {{"a Fireball onto the paddle", dropAt<Fireball>, 0},
                 {"an Iceball at its edge", dropAt<Iceball>, 12},
                 {"a powerup to the left", dropAt<Powerup>, -30},
                 {"a powerup to the right", dropAt<Powerup>, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Played p(played(6));
        World& w = p.rig.world;
        // The first ball waits, then rises: nothing is urgent for a good while.
        ASSERT_TRUE(p.runUntil(2000, [&] { return w.roomName() == "game" && globals(w).score >= 0; }));
        Paddle& paddle = *w.first<Paddle>();
        paddle.x = 48;
        Entity& e = c.drop(w, 48 + c.dx);
        const bool powerup = e.is<Powerup>();
        if (!powerup) {
            e.setVspeed(0.5);
            e.gravity = 0.005;
        }
        const double width = paddle.xScale;
        p.runUntil(150, [] { return false; });
        if (powerup) {
            EXPECT_EQ(w.count<Powerup>(), 0);
            EXPECT_GT(paddle.xScale, width); // every catch widens the paddle
        } else {
            EXPECT_TRUE(paddle.canTakeDamage);
            EXPECT_FALSE(paddle.slowed);
            EXPECT_EQ(paddle.xScale, width);
        }
    }
}

// The run log, watching from outside: a catch, a hit, and each way a run ends.
TEST(AutopilotRunLog, CountsCatchesHitsAndHowTheRunEnded) {
    for (const char* end : {"ball lost", "paddle shrunk"}) {
        SCOPED_TRACE(end);
        Played p(played(4, 3));
        World& w = p.rig.world;
        ASSERT_TRUE(p.runUntil(2000, [&] { return w.roomName() == "game" && globals(w).score >= 0; }));
        // While the first ball waits to launch: a powerup falls onto the still paddle, then a laser.
        Paddle& paddle = *w.first<Paddle>();
        auto step = [&] {
            p.rig.input.pointer(paddle.x, 150);
            p.rig.run(1);
            p.session.afterStep(p.rig.world);
        };
        const int kind = int(w.create<Powerup>(paddle.x, paddle.y - 12, 90).frame);
        for (int i = 0; i < 30 && w.count<Powerup>() > 0; ++i) step();
        w.create<Laser>(paddle.x, paddle.y - 20, 4, [](Laser& l) { l.setVspeed(1.6); });
        for (int i = 0; i < 30 && w.count<Laser>() > 0; ++i) step();
        const bool shrink = std::string(end) == "paddle shrunk";
        if (shrink) paddle.xScale = 0.25;
        const double levelAtShrink = globals(w).score; // paid at the next step, when it shrinks away
        // From here on the paddle keeps away from the ball.
        for (int i = 0; i < 6000 && w.count<GameOver>() == 0; ++i) {
            const Ball* b = w.first<Ball>();
            p.rig.input.pointer(b && b->x < 48 ? 96 : 0, 150);
            p.rig.run(1);
            p.session.afterStep(p.rig.world);
        }
        ASSERT_EQ(p.session.log().runsEnded(), 1);
        const RunRecord& run = p.session.log().runs().at(0);
        EXPECT_EQ(run.end, end);
        EXPECT_EQ(run.startLevel, 3);
        EXPECT_EQ(run.level, int(globals(w).score));
        EXPECT_EQ(run.dropped[std::size_t(kind)], 1);
        EXPECT_EQ(run.caught[std::size_t(kind)], 1);
        EXPECT_EQ(run.hurts[0], 1); // the laser
        EXPECT_EQ(run.levelSteps.size(), std::size_t(run.level + 1));
        // A fresh folder: the level, the level it shrank away at, and no zone bonus below 5.
        EXPECT_DOUBLE_EQ(run.currency, run.level + (shrink ? levelAtShrink : 0));
    }
}

// The window's demo: the autopilot plays in front of the player's input until the player
// moves the pointer or presses, and then never again.
TEST(AutopilotDemo, AMouseMoveOrAPressHandsTheGameBackForGood) {
    for (const char* takeover : {"move", "press"}) {
        SCOPED_TRACE(takeover);
        HeadlessRig rig;
        rig.input.pointer(5, 5); // where the mouse rests
        autopilot::DemoInput demo(rig.input, 7);
        demo.attach(rig.world);
        startGame(rig.world);
        // In the title room it goes for the Play button, wherever the mouse rests.
        bool pointedElsewhere = false;
        for (int i = 0; i < 200; ++i) {
            const InputState s = demo.poll();
            pointedElsewhere = pointedElsewhere || s.pointerX != 5 || s.pointerY != 5;
            rig.run(1);
        }
        EXPECT_TRUE(pointedElsewhere);
        EXPECT_FALSE(demo.handedBack());
        if (std::string(takeover) == "move") rig.input.pointer(6, 5);
        else
            rig.input.press();
        const InputState first = demo.poll();
        EXPECT_TRUE(demo.handedBack());
        EXPECT_EQ(first.pointerX, rig.input.state.pointerX);
        rig.input.release();
        for (int i = 0; i < 50; ++i) {
            const InputState s = demo.poll();
            EXPECT_EQ(s.pointerX, rig.input.state.pointerX);
            EXPECT_EQ(s.pointerY, 5);
            EXPECT_FALSE(s.buttonHeld);
        }
    }
}

} // namespace
