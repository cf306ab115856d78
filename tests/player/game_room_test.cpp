#include "player_rig.h"

#include "backends/headless/headless.h"
#include "engine/room.h"
#include "engine/world.h"
#include "game/walls.h"
#include "level/jukebox.h"
#include "level/manager.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "screens/game_over.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace {
// The game room as laid out, entered the way the game enters it.
struct GameRoom : PlayerRig {
    explicit GameRoom(const char* room = "game") {
        w.gotoRoom(room);
        rig.run(1);
    }
    template <class T> std::vector<T*> all() {
        std::vector<T*> out;
        w.forEach<T>([&](T& e) { out.push_back(&e); });
        return out;
    }
};

// The game room's play field alone (walls, glass, ball and paddle, with no waves coming),
// entered with the pointer at x.
void enterBareField(PlayerRig& f, double pointerX) {
    RoomData field = *f.rig.assets->room("game");
    field.name = "game_field";
    std::erase_if(field.placements, [](const Placement& p) {
        return p.kind != "Wall" && p.kind != "Glass" && p.kind != "Ball" && p.kind != "Paddle";
    });
    f.rig.assets->addRoom(field);
    f.rig.pointer(pointerX, 100);
    f.w.gotoRoom("game_field");
    f.rig.run(1);
}
} // namespace

TEST(PlayerGameRoom, HoldsTheFieldAroundThePaddleAndTheFirstBall) {
    GameRoom r;
    ASSERT_EQ(r.w.roomName(), "game");
    EXPECT_EQ(r.w.roomWidth(), 96);
    EXPECT_EQ(r.w.roomHeight(), 160);
    const Layer* background = r.w.layer("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_DOUBLE_EQ(background->depth, 1000);
    ASSERT_NE(background->sprite, nullptr);
    EXPECT_EQ(background->sprite->name, "spr_background0");
    EXPECT_EQ(r.w.count<Manager>(), 1);
    EXPECT_EQ(r.w.count<Jukebox>(), 1);

    int topWalls = 0;
    for (const Wall* wall : r.all<Wall>()) {
        const Box b = wall->bbox();
        if (b.bottom <= 0) ++topWalls;
        EXPECT_TRUE(b.bottom <= 0 || (b.top <= 0 && b.bottom >= 160)) << "side walls span the field";
        EXPECT_TRUE(b.right <= 0 || b.left >= 96 || b.bottom <= 0) << "walls stay outside the field";
    }
    EXPECT_EQ(topWalls, 1);

    const auto glass = r.all<Glass>();
    ASSERT_FALSE(glass.empty());
    double covered = 0;
    for (const Glass* g : glass) {
        EXPECT_FALSE(g->visible);
        EXPECT_GT(g->bbox().top, 150);
        covered += g->bbox().right - g->bbox().left;
    }
    EXPECT_DOUBLE_EQ(covered, 96);

    ASSERT_EQ(r.w.count<Paddle>(), 1);
    ASSERT_EQ(r.w.count<Ball>(), 1);
    const Paddle& p = *r.w.first<Paddle>();
    const Ball& b = *r.w.first<Ball>();
    EXPECT_LT(b.id(), p.id()); // the ball is there when the paddle takes its depth
    EXPECT_DOUBLE_EQ(p.depth, b.depth + 10);
    EXPECT_DOUBLE_EQ(p.y, 148);
    EXPECT_LT(b.y, p.bbox().top);
    EXPECT_GT(p.x - 2 - p.bbox().left, 0); // the angle rule needs more than 2 px each side
}

TEST(PlayerGameRoom, ABallKeepsBouncingWhileThePaddleFollowsIt) {
    PlayerRig f;
    enterBareField(f, 48);
    ASSERT_EQ(f.w.count<Ball>(), 1);
    const Ball& b = *f.w.first<Ball>();
    // Pushed out of the top wall, a ball drifts a pixel to the left, so the pointer has
    // to follow it: a paddle held still would lose it after a few rounds.
    for (int i = 0; i < 5000; ++i) {
        f.rig.pointer(b.x, 100);
        f.rig.run(1);
        ASSERT_EQ(f.w.count<Ball>(), 1) << "lost at step " << i;
        ASSERT_GT(b.bbox().bottom, 0);
        ASSERT_LT(b.bbox().top, 160);
        ASSERT_GT(b.bbox().right, 0);
        ASSERT_LT(b.bbox().left, 96);
    }
    EXPECT_EQ(f.played("snd_game_over"), 0);
    EXPECT_GT(f.played("snd_paddle"), 20);
    EXPECT_GT(f.played("snd_bounce"), 20);
}

TEST(PlayerGameRoom, ABallMissedByThePaddleEndsTheRunOnce) {
    PlayerRig f;
    enterBareField(f, 8);
    f.rig.run(500);
    EXPECT_EQ(f.played("snd_game_over"), 1);
    EXPECT_EQ(f.played("snd_paddle"), 0);
    EXPECT_EQ(f.w.count<Ball>(), 0);
    EXPECT_EQ(f.w.count<GameOver>(), 1);
}

TEST(PlayerGameRoom, LosingTheLastBallStopsTheMusicAndOpensTheGameOverScreenOnce) {
    GameRoom r;
    r.rig.pointer(8, 100);
    const Jukebox* jukebox = r.w.first<Jukebox>();
    ASSERT_NE(jukebox, nullptr);
    ASSERT_TRUE(r.rig.audio.isPlaying(jukebox->songCurrent));
    int lostAt = -1;
    for (int i = 0; i < 600 && lostAt < 0; ++i) {
        r.rig.run(1);
        if (r.played("snd_game_over") > 0) lostAt = i;
    }
    ASSERT_GE(lostAt, 0);
    EXPECT_FALSE(r.rig.audio.isPlaying(jukebox->songCurrent));
    r.rig.run(59);
    EXPECT_EQ(r.w.count<GameOver>(), 0);
    r.rig.run(1);
    EXPECT_EQ(r.w.count<GameOver>(), 1);
    r.rig.run(100);
    EXPECT_EQ(r.played("snd_game_over"), 1);
}
