// Collision shapes, touch tests and bounces.
#include "engine/world.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

class Block : public Entity {
    EB_KIND(Block)
};
class Probe : public Entity {
    EB_KIND(Probe)
};

struct CollideWorld : EngineWorld {
    CollideWorld() {
        assets.addSprite(gridSprite("spr_ring", {"#####", "#...#", "#...#", "#...#", "#####"}));
        assets.addSprite(gridSprite("spr_bar", {"######"}));
        assets.addSprite(boxSprite("spr_dot", 1, 1));
        assets.addSprite(boxSprite("spr_wall", 8, 8));
        assets.addSprite(discSprite("spr_round", 16));
        assets.addSprite(discSprite("spr_ball", 4));
    }
    Block& block(const char* sprite, double x, double y, double xs = 1, double ys = 1, double angle = 0) {
        return world.create<Block>(x, y, 0, [&](Block& b) {
            b.setSprite(sprite);
            b.xScale = xs, b.yScale = ys, b.angle = angle;
        });
    }
    Probe& probe(const char* sprite, double x, double y) {
        return world.create<Probe>(x, y, 0, [&](Probe& p) { p.setSprite(sprite); });
    }
};

TEST(EngineCollide, PreciseMasksFollowScaleAndAngle) {
    struct Case {
        const char* what;
        double xs, ys, angle;
        double px, py;
        bool touches;
    };
    // A 5x5 ring (hole 1..3) and a 6x1 bar, each at (10, 10) with its origin at the top-left.
    const Case cases[] = {
        {"spr_ring", 1, 1, 0, 10, 12, true},  {"spr_ring", 1, 1, 0, 12, 12, false},
        {"spr_ring", 1, 1, 0, 15, 12, false}, {"spr_ring", 2, 2, 0, 11, 14, true},
        {"spr_ring", 2, 2, 0, 12, 14, false}, {"spr_ring", 2, 2, 0, 19, 19, true},
        {"spr_ring", -1, 1, 0, 9, 12, true},  {"spr_ring", -1, 1, 0, 10, 12, false},
        {"spr_bar", 1, 1, 0, 15, 10, true},   {"spr_bar", 1, 1, 90, 10, 4, true},
        {"spr_bar", 1, 1, 90, 12, 5, false},  {"spr_bar", 1, 1, 90, 10, 10, false},
        {"spr_bar", 1, 1, 180, 5, 9, true},   {"spr_bar", 1, 1, 45, 13, 7, true},
        {"spr_bar", 1, 1, 45, 13, 9, false},
    };
    for (const Case& c : cases) {
        CollideWorld w;
        auto& b = w.block(c.what, 10, 10, c.xs, c.ys, c.angle);
        auto& p = w.probe("spr_dot", c.px, c.py);
        EXPECT_EQ(w.world.touching<Block>(p, p.x, p.y) == &b, c.touches)
            << c.what << " scale " << c.xs << " angle " << c.angle << " at " << c.px << "," << c.py;
        EXPECT_EQ(w.world.containsPoint(b, c.px + 0.5, c.py + 0.5), c.touches);
    }
}

TEST(EngineCollide, BoundingBoxFollowsScaleAndAngle) {
    CollideWorld w;
    auto& b = w.block("spr_bar", 10, 10, 2, 3, 0);
    const Box box = b.bbox();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.bottom, 13);
    b.angle = 90;
    const Box turned = b.bbox();
    EXPECT_EQ(turned.left, 10);
    EXPECT_EQ(turned.right, 13);
    EXPECT_EQ(turned.top, -2);
    EXPECT_EQ(turned.bottom, 10);
    auto& none = w.world.create<Probe>(4, 5, 0);
    EXPECT_TRUE(none.bbox().empty());
    EXPECT_EQ(w.world.touching<Block>(none, 10, 10), nullptr); // no sprite: no area
}

TEST(EngineCollide, TouchingSeesTheFirstLiveOneInCreationOrder) {
    CollideWorld w;
    auto& first = w.block("spr_wall", 0, 0);
    auto& second = w.block("spr_wall", 4, 0);
    auto& p = w.probe("spr_dot", 5, 5);
    EXPECT_EQ(w.world.touching<Block>(p, p.x, p.y), &first);
    EXPECT_EQ(w.world.touching<Block>(p, 11, 5), &second); // at another position
    first.remove();
    EXPECT_EQ(w.world.touching<Block>(p, p.x, p.y), &second);
    w.world.suspendAllExcept(p);
    EXPECT_EQ(w.world.touching<Block>(p, p.x, p.y), nullptr);
}

TEST(EngineCollide, LineNearestAndGap) {
    CollideWorld w;
    auto& round = w.block("spr_round", 50, 50); // disc of radius 8 centred on (50, 50)
    // Through the corner of the disc's box: only the box is crossed.
    EXPECT_EQ(w.world.lineHit<Block>(40, 43, 45, 41), nullptr);
    EXPECT_EQ(w.world.lineHit<Block>(40, 43, 45, 41, false), &round);
    EXPECT_EQ(w.world.lineHit<Block>(30, 50, 70, 50), &round);
    EXPECT_EQ(w.world.lineHit<Block>(30, 30, 35, 35), nullptr);

    auto& a = w.block("spr_wall", 0, 0);
    auto& b = w.block("spr_wall", 12, 0);
    auto& c = w.block("spr_wall", 11, 12);
    EXPECT_EQ(w.world.nearest<Block>(11, 4), &b);
    b.remove();
    EXPECT_EQ(w.world.nearest<Block>(11, 4), &c);
    EXPECT_EQ(w.world.gap(a, c), 5); // 3 across, 4 down
    EXPECT_EQ(w.world.gap(a, a), 0);
}

constexpr unsigned kBumps = 1u << 0; // a category of the test's own

class Bump : public Entity {
    EB_KIND(Bump)
  public:
    static constexpr unsigned categories = kBumps;
};

std::vector<std::string> hits; // outlives a Hitter that removes itself

class Hitter : public Entity {
    EB_KIND(Hitter)
  public:
    bool removeOnHit = false;
    double jumpTo = 0; // moves here on its first block hit
    void declareCollisions(Collisions& c) override {
        c.on(&Hitter::hitBlock);
        c.on(kBumps, &Hitter::hitBumper);
    }
    void hitBlock(Block& b) {
        hits.push_back("block " + std::to_string(int(b.x)));
        if (removeOnHit) remove();
        if (jumpTo != 0) x = jumpTo, jumpTo = 0;
    }
    void hitBumper(Entity& e) { hits.push_back("bumper " + std::to_string(int(e.x))); }
};

TEST(EngineCollide, CollisionPhaseGoesByEntryThenCreationOrder) {
    CollideWorld w;
    w.world.create<Bump>(62, 0, 0, [](Bump& b) { b.setSprite("spr_wall"); });
    w.block("spr_wall", 4, 0);
    w.block("spr_wall", 3, 0);
    w.block("spr_wall", 60, 0); // reached only by the jump
    w.block("spr_wall", 30, 0); // never touched
    w.world.create<Hitter>(0, 0, 0, [](Hitter& e) {
        e.setSprite("spr_wall");
        e.jumpTo = 58;
    });
    hits.clear();
    w.world.step();
    // The jump after the first block lands on a later one, seen in the same phase; the one
    // created before it is not seen again at the new place.
    EXPECT_EQ(hits, (std::vector<std::string>{"block 4", "block 60", "bumper 62"}));
}

TEST(EngineCollide, RemovedInItsHandlerStopsThereAndFarOutsideStillCollides) {
    CollideWorld w;
    w.block("spr_wall", -500, -500);
    w.block("spr_wall", -497, -500);
    w.world.create<Hitter>(-499, -499, 0, [](Hitter& e) {
        e.setSprite("spr_wall");
        e.removeOnHit = true;
    });
    hits.clear();
    w.world.step();
    EXPECT_EQ(hits, std::vector<std::string>{"block -500"});
}

// A kind no world has made before this test: making it grows the engine's per-kind tables.
class FreshPuff : public Entity {
    EB_KIND(FreshPuff)
};

class Spawner : public Entity {
    EB_KIND(Spawner)
  public:
    bool spawns = false; // once, on its first hit
    void declareCollisions(Collisions& c) override { c.on(&Spawner::hitBlock); }
    void hitBlock(Block& b) {
        hits.push_back("block " + std::to_string(int(b.x)));
        if (!spawns) return;
        spawns = false;
        world().create<FreshPuff>(x, y, 0);
        // A block made in the collision phase waits for the next one, like any new entity.
        world().create<Block>(x + 1, y, 0, [](Block& nb) { nb.setSprite("spr_wall"); });
    }
};

TEST(EngineCollide, AHandlerMakingNewEntitiesLeavesThePartnersAsTheyStood) {
    CollideWorld w;
    w.block("spr_wall", 2, 0);
    w.block("spr_wall", 3, 0);
    for (int i = 0; i < 2; ++i)
        w.world.create<Spawner>(0, 0, 0, [i](Spawner& e) {
            e.setSprite("spr_wall");
            e.spawns = i == 0;
        });
    hits.clear();
    w.world.step();
    EXPECT_EQ(hits, (std::vector<std::string>{"block 2", "block 3", "block 2", "block 3"}));
    hits.clear();
    w.world.step();
    EXPECT_EQ(hits,
              (std::vector<std::string>{"block 2", "block 3", "block 1", "block 2", "block 3", "block 1"}));
}

// Moves a ball through the world until its step ends touching a solid block, then bounces.
struct BounceCase {
    const char* what;
    double x, y, h, v;
};

void bounceOnce(CollideWorld& w, Probe& ball) {
    for (int i = 0; i < 40 && !w.world.touching<Block>(ball, ball.x, ball.y); ++i) w.world.step();
    ASSERT_NE(w.world.touching<Block>(ball, ball.x, ball.y), nullptr);
    w.world.bounce(ball);
}

TEST(EngineBounce, FlatWallReversesTheComponentIntoIt) {
    CollideWorld w;
    w.block("spr_wall", 40, 0, 1, 20).solid = true; // a wall from x = 40 down the room
    auto& ball = w.probe("spr_ball", 30, 50);
    ball.setVelocity(1, 0.5);
    bounceOnce(w, ball);
    EXPECT_EQ(ball.hspeed(), -1);
    EXPECT_EQ(ball.vspeed(), 0.5);

    CollideWorld floor;
    floor.block("spr_wall", 0, 100, 12, 1).solid = true;
    auto& b2 = floor.probe("spr_ball", 50, 90);
    b2.setVelocity(-0.75, 1);
    bounceOnce(floor, b2);
    EXPECT_EQ(b2.hspeed(), -0.75);
    EXPECT_EQ(b2.vspeed(), -1);
}

TEST(EngineBounce, InsideCornerReversesBoth) {
    CollideWorld w;
    w.block("spr_wall", 40, 0, 1, 20).solid = true; // right wall
    w.block("spr_wall", 0, 60, 5, 1).solid = true;  // floor, meeting the wall in a corner
    auto& ball = w.probe("spr_ball", 34.5, 54.5);
    ball.setVelocity(1, 1);
    bounceOnce(w, ball);
    EXPECT_EQ(ball.hspeed(), -1);
    EXPECT_EQ(ball.vspeed(), -1);
    w.world.bounce(ball); // the touch handler of the second wall bounces it again
    EXPECT_EQ(ball.hspeed(), -1);
    EXPECT_EQ(ball.vspeed(), -1);
}

TEST(EngineBounce, TwoPiecesTouchedInOneStepBounceItOnce) {
    CollideWorld w;
    w.block("spr_wall", 0, 100).solid = true;
    w.block("spr_wall", 8, 100).solid = true; // the ball comes down on their seam
    auto& ball = w.probe("spr_ball", 8, 90);
    ball.setVelocity(0.25, 1.25);
    bounceOnce(w, ball);
    w.world.bounce(ball);
    EXPECT_EQ(ball.hspeed(), 0.25);
    EXPECT_EQ(ball.vspeed(), -1.25);
}

TEST(EngineBounce, ConvexCornerMetDiagonallySendsItBack) {
    CollideWorld w;
    w.block("spr_wall", 40, 40, 2, 2).solid = true;
    auto& ball = w.probe("spr_ball", 30.5, 30.5);
    ball.setVelocity(1, 1);
    bounceOnce(w, ball);
    EXPECT_NEAR(ball.hspeed(), -1, 0.2);
    EXPECT_NEAR(ball.vspeed(), -1, 0.2);
}

TEST(EngineBounce, NonSolidEntitiesAreIgnored) {
    CollideWorld w;
    w.block("spr_wall", 40, 0, 1, 20); // not solid
    auto& ball = w.probe("spr_ball", 39, 50);
    ball.setVelocity(1, 0);
    w.world.bounce(ball);
    EXPECT_EQ(ball.hspeed(), 1);
}

TEST(EngineBounce, RoundObstacleReflectsAboutItsNormal) {
    // Head-on at 45 degrees the ball goes back the way it came; from straight above it goes
    // straight back up.
    struct Case {
        double x, y, h, v;
        double expectDirection;
    };
    for (const Case c : {Case{35, 35, 1, 1, 135}, Case{65, 35, -1, 1, 45}, Case{50, 30, 0, 1, 90}}) {
        CollideWorld w;
        w.block("spr_round", 50, 50).solid = true;
        auto& ball = w.probe("spr_ball", c.x, c.y);
        ball.setVelocity(c.h, c.v);
        bounceOnce(w, ball);
        EXPECT_NEAR(angleDifference(ball.direction(), c.expectDirection), 0, 10) << c.x << "," << c.y;
        EXPECT_NEAR(ball.speed(), std::hypot(c.h, c.v), 1e-9);
    }
}

} // namespace
