// The game room played by a pointer that keeps the paddle under the ball and aims it at an
// Eye: the first wave comes, is cleared, and the next one follows.
#include "backends/headless/headless.h"
#include "enemies/eye.h"
#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"
#include "player/ball.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Where the pointer goes so that the falling ball lands on the paddle off centre by just
// enough to fly toward the target.
double aimPointer(const Ball& ball, const Paddle& paddle, const Eye* target) {
    // A rising ball, or no Eye to aim at, needs no plan: just stay under it. This also guarantees
    // a positive vspeed for the division below.
    if (ball.vspeed() <= 0 || !target) return ball.x;
    const double landY = paddle.y - 2;
    // Follows a straight line to the paddle's height: from (40, 100) at velocity (0.5, 1) with
    // landY 148, the ball lands at x = 64.
    const double landX = std::clamp(ball.x + ball.hspeed() * (landY - ball.y) / ball.vspeed(), 2.0, 94.0);
    // Sideways distance per unit of height. The floor of 1 avoids a zero or negative divisor when
    // the target is low.
    const double slope = std::clamp((target->x - landX) / std::max(landY - target->y, 1.0), -1.8, 1.8);
    const double halfWidth = 8 * paddle.xScale;
    // A steeper slope needs a landing point further from the centre. At half width 8 and slope 1.8
    // the offset is 2 + 6 * 0.9 = 7.4, still on the paddle.
    const double offset =
        std::abs(slope) < 0.02 ? 0 : std::copysign(2 + (halfWidth - 2) * std::abs(slope) / 2, slope);
    return landX - offset;
}

// The parameter is the random seed, 1 to 5, as Range leaves out its upper end.
class EnemiesFirstWave : public ::testing::TestWithParam<int> {};
TEST_P(EnemiesFirstWave, ClearingTheFirstWaveBringsTheNext) {
    HeadlessRig rig{std::uint64_t(GetParam())};
    World& w = rig.world;
    w.setState(std::make_unique<Globals>());
    if (!rig.assets->font("fnt_cyber2") && rig.assets->font("fnt_cyber"))
        rig.assets->addFont(deriveOutlinedFont(*rig.assets->font("fnt_cyber"), "fnt_cyber2"));
    w.gotoRoom("game");
    // The room change is done within this step, so the step numbers below count from the one after
    // it.
    rig.run(1);
    ASSERT_EQ(w.roomName(), "game");

    // Each stays -1 until its event is seen, and the loop handles them strictly in this order.
    int firstSpawn = -1, arrived = -1, cleared = -1, nextSpawn = -1;
    EntityId firstShip = kNoEntity;
    for (int step = 1; step <= 6000 && nextSpawn < 0; ++step) {
        // Looked up anew each step, since either could be gone after the last one.
        Ball* ball = w.first<Ball>();
        Paddle* paddle = w.first<Paddle>();
        ASSERT_NE(ball, nullptr) << "ball lost at step " << step;
        ASSERT_NE(paddle, nullptr);
        const Eye* target = nullptr;
        w.forEach<Eye>([&](Eye& e) {
            // Mode 0 picks an Eye that can take damage; those still descending would only clink.
            if (!target && e.mode == 0) target = &e;
        });
        rig.pointer(aimPointer(*ball, *paddle, target), 150);
        rig.run(1);

        const Globals& g = globals(w);
        const int ships = w.count<Ship>();
        if (firstSpawn < 0) {
            EXPECT_EQ(g.score, 0) << step;
            if (ships > 0) {
                firstSpawn = step;
                const Ship& s = *w.first<Ship>();
                firstShip = s.id();
                EXPECT_EQ(ships, 1); // wave 0 or wave 1
                EXPECT_TRUE(s.shipType == 0 || s.shipType == 1) << s.shipType;
                EXPECT_EQ(s.tier(), 0);
                EXPECT_EQ(s.y, -40);
            }
            continue;
        }
        // Looked up by id because the Ship may have been destroyed, in which case this is null.
        if (const Ship* s = w.get(Ref<Ship>{firstShip}); s && arrived < 0 && s->y == 32) {
            arrived = step;
            for (int n = 0; n < s->numChildren; ++n) {
                const Eye* e = w.get(s->child[std::size_t(n)]);
                ASSERT_NE(e, nullptr);
                EXPECT_NE(e->mode, -1);
                EXPECT_NE(e->frame, 0);
            }
        }
        if (cleared < 0) {
            if (ships == 0) {
                cleared = step;
                // The point is scored in the same step in which the Ship disappears.
                EXPECT_EQ(g.score, 1);
            } else {
                EXPECT_EQ(g.score, 0);
            }
            continue;
        }
        if (ships > 0) nextSpawn = step;
    }
    EXPECT_EQ(firstSpawn, 61);
    EXPECT_GT(arrived, firstSpawn + 30);
    ASSERT_GT(cleared, arrived) << "the first wave was not cleared";
    // The next wave follows 60 steps after the clearing, however long the clearing took.
    EXPECT_EQ(nextSpawn, cleared + 60);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EnemiesFirstWave, ::testing::Range(1, 6));
} // namespace
