/*
 * Plays small scenes of balls, paddles, walls and glass on a headless rig, where run(n) moves the
 * game on by n steps, then reads positions, speeds, sounds and entity counts. Each test builds its
 * own rig, so no state passes from one to the next. A ball made with w.create waits for its
 * launch, while one from f.ball already has the velocity given. Some tests call touchPaddle
 * directly to check the bounce rule without the movement of a step. y grows downward, so a
 * negative vspeed rises, while direction is in degrees with 90 pointing up.
 */
#include "player_rig.h"

#include "backends/headless/headless.h"
#include "effects/fading_ball.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/walls.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "screens/game_over.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(PlayerBall, WaitsSixtyStepsThenLaunchesStraightUpAtConstantSpeed) {
    PlayerRig f;
    Ball& b = f.w.create<Ball>(48, 120, 0);
    f.rig.run(59);
    EXPECT_DOUBLE_EQ(b.y, 120);
    EXPECT_DOUBLE_EQ(b.speed(), 0);
    // The sixtieth step both launches the ball and moves it, so y is already 120 - 1.25 = 118.75
    // when it ends.
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(b.vspeed(), -1.25);
    EXPECT_DOUBLE_EQ(b.hspeed(), 0);
    EXPECT_DOUBLE_EQ(b.y, 118.75);
    f.rig.run(40);
    EXPECT_DOUBLE_EQ(b.speed(), 1.25);
    EXPECT_DOUBLE_EQ(b.direction(), 90);
    // Forty more steps at 1.25 cover 50 px: 118.75 - 50 = 68.75. The tolerance absorbs the
    // rounding of the repeated additions.
    EXPECT_NEAR(b.y, 68.75, 1e-9);
}

TEST(PlayerBall, SlowMotionHalvesTheSpeedUntilItEnds) {
    PlayerRig f;
    Ball& b = f.ball(48, 120, 0, -1.25);
    f.g().slowmo = true;
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(b.statVelocity, 0.625);
    EXPECT_DOUBLE_EQ(b.speed(), 0.625);
    b.setSpeed(0.3); // a slower ball stays slower
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(b.speed(), 0.3);
    f.g().slowmo = false;
    f.rig.run(1);
    // Leaving slow motion also lifts the ball from the 0.3 set by hand back to 1.25, with its
    // direction kept.
    EXPECT_DOUBLE_EQ(b.speed(), 1.25);
    EXPECT_DOUBLE_EQ(b.direction(), 90);
}

TEST(PlayerBall, AHorizontalBallGetsOneOfTheFourNudges) {
    std::set<double> seen;
    // Each seed gives a fresh rig its own random draw, and 24 of them are enough to meet every
    // nudge.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        PlayerRig f(seed);
        Ball& b = f.ball(48, 80, 1.25, 0);
        f.rig.run(1);
        EXPECT_DOUBLE_EQ(b.speed(), 1.25);
        // Along (1.25, nudge): the nudge is the vspeed before the speed rule rescaled it.
        const double nudge = std::round(b.vspeed() / b.hspeed() * 1.25 * 2) / 2;
        // Rescaling keeps the ratio of the two speeds, which is how the nudge can be recovered. A
        // nudge of 0.5 gives a ratio of 0.4, and 0.4 * 1.25 * 2 = 1, halved to 0.5. This check
        // makes sure the rounding did not turn some other value into a valid-looking one.
        EXPECT_NEAR(b.vspeed() / b.hspeed(), nudge / 1.25, 1e-9);
        seen.insert(nudge);
    }
    EXPECT_EQ(seen, (std::set<double>{-1, -0.5, 0.5, 1}));
}

// Balls found running along the ceiling for ever, 0.25 to 1.2 degrees from level: the side
// walls pushed them back up as fast as they came down, and the ship below was never reached.
TEST(PlayerBall, ABallNearlyLevelUnderTheCeilingComesDown) {
    const std::pair<double, double> trapped[] = {{1.249988195184078, 0.005432485660435001},
                                                 {-1.249814540447372, 0.02153170885750255},
                                                 {1.2497345291310102, 0.02576056477820245}};
    for (const auto& [h, v] : trapped) {
        PlayerRig f;
        // A ceiling above y 0 and side walls left of x 0 and right of x 96, with the bottom left
        // open.
        f.wall(-8, -8, 112, 8);
        f.wall(-8, 0, 8, 176);
        f.wall(96, 0, 8, 176);
        double lowest = f.ball(48, 2.3, h, v).y;
        // Until it is well on its way down (it would leave by the open floor later).
        for (int i = 0; i < 600 && lowest <= 40; ++i) {
            f.rig.run(1);
            // The largest y is the lowest point reached. The loop stops once it passes 40, while
            // the ball is still in the room, so first<Ball>() has a ball to return.
            lowest = std::max(lowest, f.w.first<Ball>()->y);
        }
        EXPECT_GT(lowest, 40) << "vspeed " << v;
    }
}

TEST(PlayerBall, ABallNotNearlyLevelKeepsItsCourse) {
    // 1.5 degrees from level: past the nudge's reach, it flies straight on.
    PlayerRig f;
    Ball& b = f.ball(10, 80, 1.25 * std::cos(0.0262), 1.25 * std::sin(0.0262));
    const double h = b.hspeed(), v = b.vspeed();
    f.rig.run(40);
    EXPECT_NEAR(b.hspeed(), h, 1e-12);
    EXPECT_NEAR(b.vspeed(), v, 1e-12);
}

// Both balls have a vspeed of 0, as a level ball in flight has, so this fails if the nudge looks
// at the speed alone.
TEST(PlayerBall, AWaitingOrHeldBallIsNotNudged) {
    PlayerRig f;
    Ball& waiting = f.w.create<Ball>(20, 80, 0);
    Paddle& p = f.paddle();
    Ball& held = f.ball(70, 80, 0, 0);
    // The reference to the Paddle is what marks this ball as held.
    held.gluedObject = p.ref<Paddle>();
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(waiting.vspeed(), 0);
    EXPECT_DOUBLE_EQ(held.vspeed(), 0);
}

// One touch: where the ball's centre is when it meets the Paddle, and the angle in degrees it must
// leave at.
struct PaddleBounceCase {
    double ballX;
    double direction; // on leaving
};

class PlayerBallPaddleBounce : public testing::TestWithParam<PaddleBounceCase> {};

TEST_P(PlayerBallPaddleBounce, LeavesByThePaddleAngleRule) {
    PlayerRig f;
    Paddle& p = f.paddle(48, 148);
    Ball& b = f.ball(GetParam().ballX, 145, 0.3, 1.2);
    b.touchPaddle(p);
    // For ballX 56: 8 px right of centre, less the 2 px dead zone, is 6 of 14, so hspeed is 12/14
    // of the upward speed and the angle is atan(14/12) = 49.399. At the edge the ratio is 2,
    // giving 26.565, and beyond it (80) the offset is held at the edge's value. Within 2 px of
    // centre the ball goes straight up.
    EXPECT_NEAR(b.direction(), GetParam().direction, 0.01);
    // The incoming speed is about 1.237, so the bounce also has to bring it back to 1.25.
    EXPECT_NEAR(b.speed(), 1.25, 1e-9);
    EXPECT_EQ(f.rig.audio.started().size(), 1u);
    EXPECT_EQ(f.rig.audio.started()[0].asset, "snd_paddle");
}

// The Paddle spans 32..64 at xScale 2; 8 px right of centre gives hspeed 6/14 of 2s.
INSTANTIATE_TEST_SUITE_P(PlayerBallEdges, PlayerBallPaddleBounce,
                         testing::Values(PaddleBounceCase{48, 90}, PaddleBounceCase{49.9, 90},
                                         PaddleBounceCase{46.1, 90}, PaddleBounceCase{32, 153.435},
                                         PaddleBounceCase{20, 153.435}, PaddleBounceCase{64, 26.565},
                                         PaddleBounceCase{80, 26.565}, PaddleBounceCase{56, 49.399}));

TEST(PlayerBall, RisingOrSunkBallsPassThePaddle) {
    PlayerRig f;
    Paddle& p = f.paddle(48, 148);
    Ball& rising = f.ball(40, 146, 0, -1.25);
    rising.touchPaddle(p);
    EXPECT_DOUBLE_EQ(rising.vspeed(), -1.25);
    Ball& sunk = f.ball(40, 152, 0, 1.25); // bottom edge 6 px below the Paddle's y
    sunk.touchPaddle(p);
    EXPECT_DOUBLE_EQ(sunk.vspeed(), 1.25);
    // A tenth of a pixel higher puts the bottom edge at 153.9, just short of the limit of 148 + 6
    // = 154, so this one bounces and makes the single sound counted below.
    Ball& shallow = f.ball(40, 151.9, 0, 1.25);
    shallow.touchPaddle(p);
    EXPECT_LT(shallow.vspeed(), 0);
    EXPECT_EQ(f.rig.audio.started().size(), 1u);
}

TEST(PlayerBall, FallingOntoThePaddleSendsItBackUpWithASound) {
    PlayerRig f;
    // The pointer stands over the Paddle's x, so the Paddle stays under the falling ball and the
    // hit is dead centre.
    f.rig.pointer(48, 100);
    Paddle& p = f.paddle(48, 148);
    Ball& b = f.ball(48, 130, 0, 1.25);
    int bounced = -1;
    // Twenty steps cover 25 px, enough for a fall from 130 to the Paddle at 148. Stopping at the
    // first rising step lets the checks below see the ball right after the bounce.
    for (int i = 0; i < 20 && bounced < 0; ++i) {
        f.rig.run(1);
        if (b.vspeed() < 0) bounced = i;
    }
    ASSERT_GE(bounced, 0);
    EXPECT_EQ(f.played("snd_paddle"), 1);
    EXPECT_DOUBLE_EQ(b.direction(), 90);
    EXPECT_LT(b.bbox().bottom, p.y + 6);
}

TEST(PlayerBall, BounceOffAWallSoundsAndAStuckBallJumpsBackOnItsTwentiethTouch) {
    PlayerRig f;
    f.wall(-8, 0, 8, 160);
    Ball& b = f.ball(50, 80, -1.25, 0);
    for (int touch = 1; touch <= 20; ++touch) {
        // Putting the ball back against the wall before each step forces one touch per step. The
        // vspeed of -0.5 keeps it too steep for the level-ball nudge to interfere.
        b.x = 2;
        b.y = 80;
        b.setVelocity(-1.25, -0.5);
        f.rig.run(1);
        ASSERT_EQ(f.played("snd_bounce"), touch);
        if (touch < 20) {
            EXPECT_LT(b.x, 10) << "touch " << touch;
            EXPECT_GT(b.hspeed(), 0) << "touch " << touch;
        }
    }
    // The counter stands at 10.5 after twenty touches, so it is not a plain tally of them. The
    // ball is then back at 50, 80, where it was created, instead of beside the wall.
    EXPECT_DOUBLE_EQ(b.recentCollisions, 10.5);
    EXPECT_DOUBLE_EQ(b.x, 50);
    EXPECT_DOUBLE_EQ(b.y, 80);
}

TEST(PlayerBall, BiggerHalvesTheBounceSoundAndShakesTheView) {
    PlayerRig f;
    Paddle& p = f.paddle(48, 148);
    p.powerupBigger = true;
    Ball& b = f.ball(48, 145, 0, 1.25);
    b.touchPaddle(p);
    ASSERT_EQ(f.rig.audio.started().size(), 1u);
    // Half of a pitch from 0.9 up to 1.1 gives this range.
    EXPECT_GE(f.rig.audio.started()[0].pitch, 0.45);
    EXPECT_LT(f.rig.audio.started()[0].pitch, 0.55);
    EXPECT_DOUBLE_EQ(f.g().screenshake, 2);
}

TEST(PlayerBall, TwoBallsLeavingTogetherMakeTheSecondTheLast) {
    PlayerRig f;
    Ball& first = f.ball(30, 161, 0, 1.25);
    Ball& second = f.ball(60, 161, 0, 1.25);
    // The id is taken before the step because the ball is gone afterwards, and a failed lookup is
    // what shows its removal.
    const EntityId firstId = first.id();
    f.rig.run(1);
    EXPECT_EQ(f.w.find(firstId), nullptr);
    EXPECT_FALSE(second.removed());
    // The first ball still had company and was simply removed. The second was then alone, so it
    // stays in the world with its Lost timer running.
    EXPECT_GT(second.timers[Ball::Lost], 0);
    EXPECT_EQ(f.played("snd_game_over"), 1);
    // Seventy steps outlast the 60-step wait for the screen, and show that the waiting ball does
    // not sound its loss again.
    f.rig.run(70);
    EXPECT_EQ(f.played("snd_game_over"), 1);
    EXPECT_EQ(f.w.count<Ball>(), 0);
    EXPECT_EQ(f.w.count<GameOver>(), 1);
}

TEST(PlayerBall, TheLastBallWaitsForTheGameOverScreenOnlyWhileItIsAlone) {
    PlayerRig f;
    Ball& lost = f.ball(30, 161, 0, 1.25);
    f.rig.run(1);
    ASSERT_GT(lost.timers[Ball::Lost], 0);
    f.w.create<Ball>(48, 80, 0); // a ball back in play before the screen opens
    const EntityId lostId = lost.id();
    // The lost ball's timer runs out in this time, but with another ball in play it just
    // disappears and opens no screen.
    f.rig.run(60);
    EXPECT_EQ(f.w.find(lostId), nullptr);
    EXPECT_EQ(f.w.count<Ball>(), 1);
    EXPECT_EQ(f.w.count<GameOver>(), 0);
}

TEST(PlayerBall, GlassSendsPlainBallsBackButGhostsAndHiddenGlassLetThemThrough) {
    PlayerRig f;
    f.w.create<Ball>(48, 20, 0); // a plain ball waiting, so the ghost stays a ghost
    Glass& visible = f.glass(0, 150, true);
    Glass& hidden = f.glass(40, 150, false);
    Glass& spare = f.glass(80, 150, true);
    Ball& ghost = f.ghost(4, 140, 0, 1.25);
    Ball& throughHidden = f.ball(44, 140, 0, 1.25);
    Ball& plain = f.ball(84, 140, 0, 1.25);
    // Sixteen steps carry an unhindered ball 20 px, from 140 to 160, well past the glass at 150.
    f.rig.run(16);
    EXPECT_GT(ghost.y, 153);
    EXPECT_TRUE(visible.visible);
    EXPECT_GT(throughHidden.y, 153);
    EXPECT_LT(plain.vspeed(), 0);
    EXPECT_LT(plain.y, 150);
    EXPECT_FALSE(spare.visible);
    EXPECT_FALSE(hidden.visible);
    EXPECT_EQ(f.played("snd_glass"), 1);
    EXPECT_EQ(f.played("snd_bounce"), 1);
}

TEST(PlayerBall, ABallOnTheSeamOfTwoPiecesBreaksBothAndStillGoesBackUp) {
    PlayerRig f;
    Glass& left = f.glass(0, 150, true);
    Glass& right = f.glass(8, 150, true);
    Ball& b = f.ball(8, 140, 0, 1.25);
    // Twelve steps cover 15 px, so the ball reaches the glass and has time to turn.
    f.rig.run(12);
    EXPECT_FALSE(left.visible);
    EXPECT_FALSE(right.visible);
    EXPECT_EQ(f.played("snd_glass"), 2);
    // Two hits in one step must not cancel out: reversing vspeed once per piece would leave the
    // ball falling.
    EXPECT_LT(b.vspeed(), 0);
    EXPECT_LT(b.y, 150);
}

TEST(PlayerBall, TheFirstGhostToFindNoPlainBallBecomesPlain) {
    PlayerRig f;
    Ball& a = f.ghost(20, 80, 0, -1.25);
    Ball& b = f.ghost(60, 80, 0, -1.25);
    f.rig.run(1);
    // The first ghost finds no plain ball and turns plain. By the time the second one looks, there
    // is one, so it keeps its ghost alpha.
    EXPECT_DOUBLE_EQ(a.alpha, 1);
    EXPECT_DOUBLE_EQ(b.alpha, 0.66);
    EXPECT_TRUE(a.spriteIs("spr_ball_ghost")); // its look follows at its next step
    f.rig.run(1);
    EXPECT_TRUE(a.spriteIs("spr_ball"));
    EXPECT_TRUE(b.spriteIs("spr_ball_ghost"));
}

TEST(PlayerBall, LeavesAnAfterImageEveryThreeSteps) {
    PlayerRig f;
    Ball& b = f.ghost(48, 80, 0, -1.25);
    f.w.create<Ball>(10, 10, 0); // keeps it a ghost
    f.rig.run(2);
    EXPECT_EQ(f.w.count<FadingBall>(), 0);
    f.rig.run(1);
    // Both balls leave an image on the third step, the waiting one included. The first image found
    // belongs to the ghost, which was created first.
    ASSERT_EQ(f.w.count<FadingBall>(), 2);
    const FadingBall* image = f.w.first<FadingBall>();
    EXPECT_TRUE(image->spriteIs("spr_ball_ghost"));
    // An image starts at 0.4 of its ball's alpha and loses 1/60 per draw: 0.264 - 0.0167 is about
    // 0.247.
    EXPECT_NEAR(image->alpha, 0.66 * 0.4 - 1.0 / 60, 1e-9); // drawn once already
    EXPECT_DOUBLE_EQ(image->depth, b.depth + 1);
    EXPECT_DOUBLE_EQ(image->frameSpeed, 0);
    f.rig.run(3);
    EXPECT_EQ(f.w.count<FadingBall>(), 4);
}

// Falling diagonally away from a standing piece, beside a broken one, the ball touches only
// the piece's trailing corner: the piece must still send it back up before it breaks.
TEST(PlayerBall, ABallTouchingOnlyTheTrailingCornerOfAPieceStillGoesBackUp) {
    PlayerRig f;
    Glass& standing = f.glass(40, 156, true);
    f.glass(48, 156, false);
    // One step's movement is subtracted from the start so that the step ends at the exact spot.
    // There the ball's centre is 1.38 px past the standing piece's right edge at x 48, over the
    // broken one.
    Ball& b = f.ball(49.38 - 0.884, 156.68 - 0.884, 0.884, 0.884); // at (49.38, 156.68) after moving
    f.rig.run(1);
    EXPECT_FALSE(standing.visible);
    EXPECT_LT(b.vspeed(), 0);
    // Further steps make sure the ball really leaves upward and does not slip through the gap
    // beside the piece.
    f.rig.run(20);
    EXPECT_LT(b.y, 156);
}
