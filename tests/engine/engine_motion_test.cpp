// Velocity views, motion, leaving the room and drawing order.
#include "engine/room.h"
#include "engine/world.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Sets velocity, depth, position and room, then reads back what came of them. The velocity tests
// use a Mover on its own; the others build a fresh EngineWorld, change it between steps, run whole
// steps and look at the entity or at the calls the renderer recorded. A room change waits for the
// next step, so a test must step before it fills the new room.
class Mover : public Entity {
    EB_KIND(Mover)
  public:
    int outside = 0;
    void onLeaveRoom() override { ++outside; }
};

// Y grows downwards while angles grow counter-clockwise, so (3, -4) points up and right: length 5,
// angle atan2(4, 3) = 53.13 degrees.
TEST(EngineVelocity, TwoViewsOfOneVector) {
    Mover m;
    m.setHspeed(3);
    m.setVspeed(-4);
    EXPECT_DOUBLE_EQ(m.speed(), 5);
    EXPECT_NEAR(m.direction(), 53.13010235, 1e-6);
    m.setSpeed(10); // keeps the direction
    EXPECT_NEAR(m.hspeed(), 6, 1e-12);
    EXPECT_NEAR(m.vspeed(), -8, 1e-12);
    // Compared exactly, because a plain cosine of 270 degrees leaves a tiny remainder that would
    // make the entity drift sideways.
    m.setDirection(270); // straight down, exactly
    EXPECT_EQ(m.hspeed(), 0);
    EXPECT_EQ(m.vspeed(), 10);
    m.setDirection(-90);
    EXPECT_EQ(m.direction(), 270);
    m.setDirection(720 + 45);
    EXPECT_DOUBLE_EQ(m.direction(), 45);
}

// A zero vector has no angle, so the direction must be remembered apart from the components.
// Released at speed 2 along 120 degrees, hspeed is 2 * cos(120) = -1.
TEST(EngineVelocity, SpeedZeroKeepsTheDirection) {
    Mover m;
    m.setSpeed(2);
    m.setDirection(120);
    m.setSpeed(0); // glued
    EXPECT_EQ(m.hspeed(), 0);
    EXPECT_EQ(m.vspeed(), 0);
    EXPECT_EQ(m.direction(), 120);
    m.setSpeed(2); // released along the kept direction
    EXPECT_DOUBLE_EQ(m.direction(), 120);
    EXPECT_NEAR(m.hspeed(), -1, 1e-12);
    m.setVelocity(0, 0);
    EXPECT_DOUBLE_EQ(m.direction(), 120);
}

// The sign stays with the speed; working back from hspeed -2 alone would give speed 2 and
// direction 180.
TEST(EngineVelocity, NegativeSpeedMovesBackwards) {
    Mover m;
    m.setDirection(0);
    m.setSpeed(-2);
    EXPECT_EQ(m.speed(), -2);
    EXPECT_EQ(m.direction(), 0);
    EXPECT_EQ(m.hspeed(), -2);
}

TEST(EngineMotion, GravityVelocityAndAnimation) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_anim", 2, 2, 0, 0, 3));
    auto& m = w.world.create<Mover>(10, 10, 0, [](Mover& e) {
        e.setHspeed(1);
        e.gravity = 0.5;
        e.setSprite("spr_anim");
        e.frameSpeed = 0.5;
    });
    // Gravity joins vspeed before the move: step one gives vspeed 0.5 and y 10.5, step two gives 1
    // and 11.5.
    w.steps(2);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.vspeed(), 1);
    EXPECT_EQ(m.y, 11.5); // 10 + 0.5 + 1
    EXPECT_EQ(m.prevY, 10.5);
    EXPECT_EQ(m.frame, 1);
    m.setSprite("spr_anim"); // keeps the frame
    EXPECT_EQ(m.frame, 1);
}

// Touching the edge counts as outside: at x = -4 the sprite covers -4 to 0, at -3 a strip is still
// in the room. Without a sprite the position itself is tested.
TEST(EngineLeaveRoom, OnlyWhenWhollyOutsideAndEveryStepWhileSo) {
    struct Case {
        double x, y;
        bool sprite;
        int expected; // over two steps
    };
    // The room is 96 x 160; the sprite is 4x4 with its origin at the top-left.
    for (const Case c : {Case{-3, 50, true, 0}, Case{-4, 50, true, 2}, Case{95, 50, true, 0},
                         Case{96, 50, true, 2}, Case{40, -4, true, 2}, Case{40, 157, true, 0},
                         Case{40, 160, true, 2}, Case{-0.5, 50, false, 2}, Case{0, 50, false, 0}}) {
        EngineWorld w;
        w.assets.addSprite(boxSprite("spr_box4", 4, 4));
        auto& m = w.world.create<Mover>(c.x, c.y, 0, [&](Mover& e) {
            if (c.sprite) e.setSprite("spr_box4");
        });
        w.steps(2);
        EXPECT_EQ(m.outside, c.expected) << c.x << "," << c.y << (c.sprite ? " sprite" : " point");
    }
}

TEST(EngineDraw, DecreasingDepthTiesInCreationOrderWithLayers) {
    EngineWorld w;
    for (const char* n : {"spr_a", "spr_b", "spr_c", "spr_d", "spr_e", "spr_bg"})
        w.assets.addSprite(boxSprite(n, 2, 2));
    RoomData room;
    room.name = "layered";
    room.layers.push_back(LayerData{"Background", "spr_bg", 7});
    w.assets.addRoom(room);
    w.world.gotoRoom("layered");
    // Carries out the room change first; Movers made before it would go with the old room.
    w.world.step();
    auto make = [&](const char* sprite, double depth, bool visible = true) {
        w.world.create<Mover>(0, 0, depth, [&](Mover& e) {
            e.setSprite(sprite);
            e.visible = visible;
        });
    };
    make("spr_a", 5);
    make("spr_b", 10);
    make("spr_c", -1);
    make("spr_d", 10);
    make("spr_e", 20, false);
    w.renderer.calls.clear();
    w.world.step();
    // Depths run 10, 10, 7, 5, -1: the layer is sorted among the entities, and the invisible spr_e
    // is absent.
    EXPECT_EQ(w.renderer.spriteNames(),
              (std::vector<std::string>{"spr_b", "spr_d", "spr_bg", "spr_a", "spr_c"}));
    EXPECT_EQ(w.renderer.calls.front().what, "begin");
    EXPECT_EQ(w.renderer.calls.back().what, "end");
    // The layer's sprite can be swapped and the view offset moves everything.
    w.world.layer("Background")->sprite = w.assets.sprite("spr_a");
    w.world.viewX = 2;
    w.world.viewY = -1;
    w.renderer.calls.clear();
    // Makes index 0 the first sprite of the coming step, spr_b at 0, 0, which the view shifts to
    // -2, 1.
    w.renderer.sprites.clear();
    w.world.step();
    EXPECT_EQ(w.renderer.spriteNames()[2], "spr_a");
    EXPECT_EQ(w.renderer.sprites[0].x, -2);
    EXPECT_EQ(w.renderer.sprites[0].y, 1);
}

TEST(EngineDraw, AlphaBelowZeroDrawsNothing) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_a", 2, 2));
    Draw& d = w.world.draw();
    d.sprite("spr_a", 0, 0, 0, 1, 1, 0, kWhite, -0.1);
    d.circleOutline(0, 0, 3, kWhite, -0.2);
    d.fillRect(0, 0, 1, 1, kWhite, -1);
    d.line(0, 0, 1, 1, 1, kWhite, -1);
    // No step has run, so there is no begin or end call either.
    EXPECT_TRUE(w.renderer.calls.empty());
    d.sprite("spr_a", 4, 1, 2); // frame 4 of a one-frame sprite wraps to 0
    ASSERT_EQ(w.renderer.sprites.size(), 1u);
    EXPECT_EQ(w.renderer.sprites[0].frame, 0);
}

TEST(EngineRooms, GotoNextRoomAfterTheDrawAndResizeSurface) {
    EngineWorld w;
    RoomData second;
    second.name = "second";
    second.width = 50;
    w.assets.addRoom(second);
    w.world.create<Mover>(0, 0, 0);
    w.world.gotoNextRoom();
    EXPECT_EQ(w.world.roomName(), "test");
    // The Mover is not persistent, so it is gone after the switch.
    w.world.step();
    EXPECT_EQ(w.world.roomName(), "second");
    EXPECT_EQ(w.world.roomWidth(), 50);
    EXPECT_EQ(w.world.count<Mover>(), 0);
    w.world.gotoNextRoom(); // none after the last
    EXPECT_EQ(w.world.stepLog(), std::vector<std::string>{"No room after second"});
    w.world.resizeSurface(192, 320);
    EXPECT_EQ(w.renderer.surfaceW, 192);
    EXPECT_EQ(w.world.surfaceHeight(), 320);
}

} // namespace
