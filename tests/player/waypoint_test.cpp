#include "player_rig.h"

#include "backends/headless/headless.h"
#include "engine/world.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "player/waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr double kDeg = 180 / std::numbers::pi;

struct AssistRig : PlayerRig {
    AssistRig() {
        rig.pointer(48, 100);
        p = &paddle();
        p->powerupAssist = true;
    }
    // A ball waiting for its launch: at rest, so it counts as falling.
    Ball& parked(double x, double y) {
        return w.create<Ball>(x, y, 0, [](Ball& b) { b.timers[Ball::Launch] = 1e6; });
    }
    std::vector<Waypoint*> nodes() {
        std::vector<Waypoint*> out;
        w.forEach<Waypoint>([&](Waypoint& n) { out.push_back(&n); });
        return out;
    }
    // A node placed by hand, after its creation walk.
    Waypoint& node(double x, double y, double direction, Waypoint* source = nullptr) {
        Waypoint& n = w.create<Waypoint>(x, y, 1, [&](Waypoint& e) {
            e.setDirection(direction);
            if (source) e.source = source->ref<Waypoint>();
        });
        n.x = x;
        n.y = y;
        return n;
    }
    std::vector<RecordedDraw> lines() {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw& d : rig.renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Line) out.push_back(d);
        return out;
    }
    Paddle* p;
};
} // namespace

TEST(PowerupsWaypoint, TheLineLeavesThePaddleTheWayABallLandingThereWould) {
    // The Paddle spans 32..64 around x = 48: straight up within 2 px, up to (+-2, -1) at the edges.
    auto bounce = [](double x) {
        double h =
            x <= 48 ? std::clamp((x - 32) / 14 * 2 - 2, -2.0, 0.0) : std::clamp((x - 50) / 14 * 2, 0.0, 2.0);
        if (std::abs(x - 48) < 2) h = 0;
        return std::atan2(1, h) * kDeg;
    };
    std::vector<double> leaving; // the course of the line, by ball x
    for (double ballX : {33.0, 36.0, 48.0, 49.5, 60.0, 63.5}) {
        SCOPED_TRACE(ballX);
        AssistRig f;
        f.parked(ballX, 100);
        f.rig.run(12);
        int clear = 0;
        for (Waypoint* n : f.nodes()) {
            const Waypoint* src = f.w.get(n->source);
            if (!src || n->bbox().bottom > 146) continue; // still climbing out of the Paddle
            ++clear;
            // It left its source, the last node on the Paddle, along the bounce from there,
            // and lies on that course at most 1 + 32 px along.
            EXPECT_NEAR(src->x, ballX, 3);
            EXPECT_NEAR(n->direction(), bounce(src->x), 1e-9);
            const double dx = n->x - src->x, dy = src->y - n->y;
            EXPECT_NEAR(std::atan2(dy, dx) * kDeg, n->direction(), 1e-6);
            EXPECT_LE(std::hypot(dx, dy), 33 + 1e-9);
            if (clear == 1) leaving.push_back(n->direction());
        }
        EXPECT_GT(clear, 0);
    }
    ASSERT_EQ(leaving.size(), 6u);
    EXPECT_GT(leaving[0], leaving[1]);
    EXPECT_GT(leaving[1], 90);
    EXPECT_DOUBLE_EQ(leaving[2], 90);
    EXPECT_DOUBLE_EQ(leaving[3], 90);
    EXPECT_LT(leaving[4], 90);
    EXPECT_LT(leaving[5], leaving[4]);
}

TEST(PowerupsWaypoint, NoLineForARisingBallABallBesideThePaddleOrOnceAssistEnds) {
    {
        AssistRig f;
        f.ball(48, 100, 0, -1);
        f.parked(10, 100); // the Paddle spans 32..64
        f.rig.run(3);
        EXPECT_EQ(f.w.count<Waypoint>(), 0);
    }
    AssistRig f;
    f.parked(48, 100);
    f.rig.run(6);
    EXPECT_GT(f.w.count<Waypoint>(), 0);
    f.p->powerupAssist = false; // no new chain; the ones climbing out of the Paddle finish
    f.rig.run(8);
    EXPECT_EQ(f.w.count<Waypoint>(), 0);
}

TEST(PowerupsWaypoint, ANodeWalksToAWallAndTheNextOneLeavesMirrored) {
    AssistRig f;
    f.wall(88, 0, 8, 160);
    Waypoint& root = f.w.create<Waypoint>(70, 100, 1, [](Waypoint& n) { n.setDirection(20); });
    EXPECT_GT(root.x, 86); // walked to the wall
    EXPECT_LT(root.y, 100);
    EXPECT_DOUBLE_EQ(root.speed(), 0);
    f.rig.run(1);
    EXPECT_FALSE(root.spawnMoreDudes);
    std::vector<Waypoint*> all = f.nodes();
    ASSERT_EQ(all.size(), 2u);
    Waypoint& next = *all[1];
    EXPECT_EQ(f.w.get(next.source), &root);
    EXPECT_NEAR(next.direction(), 160, 1e-9);
    EXPECT_LT(next.x, root.x - 20); // walked its free stretch back across
    EXPECT_LT(next.y, root.y);
    EXPECT_FALSE(root.visible); // a root draws nothing
    f.rig.run(1);
    EXPECT_EQ(f.w.count<Waypoint>(), 1); // the root's two steps are over; no second child
    f.rig.run(1);
    EXPECT_EQ(f.w.count<Waypoint>(), 0);
}

TEST(PowerupsWaypoint, SegmentsFadeOutWithinFortyEightPixelsOfThePaddle) {
    struct Case {
        double gap, nodeAlpha, opacity;
    };
    for (const Case c : {Case{0, 1, 0.5}, Case{12, 1, 0.375}, Case{24, 1, 0.25}, Case{24, 0.5, 0.125},
                         Case{48, 1, 0}, Case{70, 1, 0}}) {
        SCOPED_TRACE(c.gap);
        AssistRig f;
        const double y =
            145 - c.gap; // the node's box reaches 1 px below its position; the Paddle's top is 146
        Waypoint& src = f.node(48, y - 10, 90);
        Waypoint& n = f.node(48, y, 90, &src);
        n.alpha = c.nodeAlpha;
        f.rig.run(1);
        const std::vector<RecordedDraw> lines = f.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].x1, 48);
        EXPECT_DOUBLE_EQ(lines[0].y1, y);
        EXPECT_DOUBLE_EQ(lines[0].y2, y - 10);
        EXPECT_DOUBLE_EQ(lines[0].width, 2);
        EXPECT_EQ(lines[0].color, Color::hex(0x57F2AC));
        EXPECT_NEAR(lines[0].alpha, c.opacity, 1e-9);
    }
}
