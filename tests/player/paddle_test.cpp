/*
 * Checks the paddle alone on the headless rig: how it follows the pointer, how its timers start
 * and end effects, and what it draws. Tests set the paddle's flags and timers by hand, then run
 * steps and read its fields, the balls it changes or the sprites drawn in the last frame. A timer
 * loses 1 per step, fires on reaching 0 and rests at -1 when idle. A flag and its timer are
 * therefore set together, since the timer is what ends the effect.
 */
#include "player_rig.h"

#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/jukebox.h"
#include "player/ball.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PlayerPaddle, StartsWithItsInitialValues) {
    PlayerRig f;
    f.rig.input.press(); // the button is held at creation: parryActive starts false
    f.rig.run(1);
    Paddle& p = f.paddle();
    EXPECT_DOUBLE_EQ(p.xScale, 2);
    EXPECT_DOUBLE_EQ(p.frameSpeed, 0);
    EXPECT_TRUE(p.canTakeDamage);
    EXPECT_DOUBLE_EQ(p.slowMaxTime, -1);
    EXPECT_FALSE(p.parryActive);
    EXPECT_TRUE(p.spriteIs("spr_paddle_slice"));
    EXPECT_DOUBLE_EQ(p.timers[Paddle::Blink], 5);
    f.rig.run(1);
    EXPECT_FALSE(p.parryActive); // follows powerupParry from the first step on
}

TEST(PlayerPaddle, ClosesAFarGapAtSixPixelsPerStepAndStopsAtTheRoomEdges) {
    PlayerRig f;
    Paddle& p = f.paddle(10);
    f.rig.pointer(90, 100);
    // The gap is large, so each step moves the full 6 px: 10, 16, 22, 28.
    for (double expected : {16.0, 22.0, 28.0}) {
        f.rig.run(1);
        EXPECT_DOUBLE_EQ(p.x, expected);
    }
    f.rig.pointer(-50, 100);
    // From 28 the left edge is five steps away, and from there the right edge at 96 is sixteen, so
    // both runs leave time to show that the Paddle stays at the edge.
    f.rig.run(20);
    EXPECT_DOUBLE_EQ(p.x, 0);
    f.rig.pointer(500, 100);
    f.rig.run(40);
    EXPECT_DOUBLE_EQ(p.x, 96);
}

TEST(PlayerPaddle, ASlowStartsNearATenthOfAPixelAndEndsNearOnePixel) {
    PlayerRig f;
    Paddle& p = f.paddle(0);
    f.rig.pointer(96, 100);
    p.slowed = true;
    // The speed depends on how much of the full length is left, so both the length and the running
    // timer are needed.
    p.slowMaxTime = 300;
    p.timers[Paddle::SlowEnd] = 300;
    double before = p.x;
    f.rig.run(1);
    EXPECT_NEAR(p.x - before, 0.1, 0.01);
    // With the step before, 298 have passed and the timer is at 2. The Paddle has had time to
    // reach the pointer by now, which is why it is put back to 0.
    f.rig.run(297);
    p.x = 0; // still far from the pointer
    before = p.x;
    f.rig.run(1); // the slow's last step
    EXPECT_GT(p.x - before, 0.99);
    EXPECT_LT(p.x - before, 1.0);
    before = p.x;
    // The timer reaches 0 in this step, and the Paddle already moves at 6 px within it.
    f.rig.run(1); // the slow runs out: full speed again
    EXPECT_FALSE(p.slowed);
    EXPECT_DOUBLE_EQ(p.x - before, 6);
}

TEST(PlayerPaddle, ADazeMirrorsThePointer) {
    PlayerRig f;
    Paddle& p = f.paddle(48);
    p.dazed = true;
    p.timers[Paddle::DazeEnd] = 300;
    f.rig.pointer(24, 100);
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(p.x, 54); // heading right, away from the pointer
    f.rig.run(10);
    // In a room 96 wide, the pointer at 24 is mirrored to 96 - 24 = 72. The Paddle needs three
    // more steps from 54 and then rests there.
    EXPECT_DOUBLE_EQ(p.x, 72);
}

TEST(PlayerPaddle, ShrinkingAwayPaysTheLevelOnceAndStopsTheSong) {
    PlayerRig f;
    const Jukebox* song = &f.w.create<Jukebox>(0, 0, 0);
    // The song must be playing beforehand, or the check that it has stopped would prove nothing.
    ASSERT_TRUE(f.rig.audio.isPlaying(song->songCurrent));
    Paddle& p = f.paddle(48);
    f.rig.pointer(48, 100);
    f.g().score = 7;
    f.g().currency = 3;
    // Small enough to count as shrunk away on the next step.
    p.xScale = 0.25;
    f.rig.run(1);
    // The score of 7 is added to the 3 already held.
    EXPECT_DOUBLE_EQ(f.g().currency, 10);
    // The Paddle is parked far below the room. That position is what keeps a second shrink from
    // paying again.
    EXPECT_DOUBLE_EQ(p.y, 999);
    EXPECT_DOUBLE_EQ(p.xScale, 2);
    EXPECT_FALSE(f.rig.audio.isPlaying(song->songCurrent));
    p.xScale = 0.4; // below the room now: shrinks again but pays nothing
    f.rig.run(5);
    EXPECT_DOUBLE_EQ(f.g().currency, 10);
    EXPECT_DOUBLE_EQ(p.xScale, 2);
}

TEST(PlayerPaddle, SlowMotionRunsItsTimersAtHalfRate) {
    PlayerRig f;
    Paddle& p = f.paddle();
    f.g().slowmo = true;
    p.canTakeDamage = false;
    p.timers[Paddle::DamageCooldown] = 30;
    int steps = 0;
    // The limit of 200 ends the loop if the timer never fires, and the range check below then
    // fails.
    while (!p.canTakeDamage && steps < 200) {
        f.rig.run(1);
        ++steps;
    }
    // At a net 0.5 per step a timer of 30 lasts about 60 steps instead of 30. The range leaves
    // room for the last step, which takes a whole 1.
    EXPECT_GE(steps, 58);
    EXPECT_LE(steps, 61);
    // Stretching must skip idle timers: giving back 0.5 to a -1 would move it off its resting
    // value.
    EXPECT_DOUBLE_EQ(p.timers[Paddle::AssistEnd], -1); // idle timers are left alone
    EXPECT_DOUBLE_EQ(p.timers[Paddle::DamageCooldown], -1);
}

TEST(PlayerPaddle, TheBlinkClockFlipsAfterFiveStepsThenEveryThree) {
    PlayerRig f;
    Paddle& p = f.paddle();
    std::vector<bool> seen;
    for (int i = 0; i < 11; ++i) {
        f.rig.run(1);
        seen.push_back(p.toggleBlink);
    }
    // The first flip comes on step 5, the next ones on steps 8 and 11, so each later state lasts
    // three steps.
    EXPECT_EQ(seen,
              (std::vector<bool>{false, false, false, false, true, true, true, false, false, false, true}));
}

TEST(PlayerPaddle, ReflectLooksSteadyThenFlashesWhenRunningOut) {
    PlayerRig f;
    Paddle& p = f.paddle();
    p.powerupParry = true;
    p.timers[Paddle::ReflectEnd] = 400;
    f.rig.run(1);
    EXPECT_TRUE(p.spriteIs("spr_paddle_slice_parry"));
    EXPECT_TRUE(p.parryActive);
    // With 100 steps left the look changes on every step, while at 400 it was steady.
    p.timers[Paddle::ReflectEnd] = 100;
    std::vector<std::string> looks;
    for (int i = 0; i < 4; ++i) {
        f.rig.run(1);
        looks.emplace_back(p.spriteName());
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"spr_paddle_slice", "spr_paddle_slice_parry",
                                               "spr_paddle_slice", "spr_paddle_slice_parry"}));
    // Clearing the flag is enough to bring back the plain look, although the timer is still
    // running.
    p.powerupParry = false;
    f.rig.run(1);
    EXPECT_TRUE(p.spriteIs("spr_paddle_slice"));
    EXPECT_FALSE(p.parryActive);
}

TEST(PlayerPaddle, TheHurtAnimationPlaysOnceAndRestsOnTheIdleFrame) {
    PlayerRig f;
    Paddle& p = f.paddle();
    // A frame speed above 0 is what starts the animation. The Paddle has to stop it by itself
    // after one pass, so six steps later both frame and speed are 0.
    p.frameSpeed = 1;
    f.rig.run(2);
    EXPECT_GT(p.frame, 0);
    f.rig.run(4);
    EXPECT_DOUBLE_EQ(p.frame, 0);
    EXPECT_DOUBLE_EQ(p.frameSpeed, 0);
}

TEST(PlayerPaddle, DrawsItsOverlaysInOrder) {
    PlayerRig f;
    Paddle& p = f.paddle();
    f.rig.pointer(48, 100);
    p.powerupParry = true;
    // Long enough to be outside the flashing stretch, so the reflect sprite and its outline are
    // sure to be drawn.
    p.timers[Paddle::ReflectEnd] = 1000;
    p.powerupGlue = 2;
    p.slowed = true;
    p.slowMaxTime = 300;
    p.timers[Paddle::SlowEnd] = 301; // 300 when drawn: the slow has just begun
    p.dazed = true;
    p.timers[Paddle::DazeEnd] = 300;
    p.powerupBubble = 1;
    p.bubbleAbsorbedDmgThisFrame = true;
    f.rig.run(1);
    const auto draws = spriteDraws(f.rig.renderer);
    // From back to front: the Paddle, its reflect outline, the glue, the slow tint, the daze tint,
    // the daze sprite and the bubble.
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[0].spriteName, "spr_paddle_slice_parry");
    EXPECT_EQ(draws[1].spriteName, "spr_paddle_slice_parry_outline");
    EXPECT_EQ(draws[2].spriteName, "spr_paddle_sticky");
    EXPECT_TRUE(draws[3].sprite.flat);
    EXPECT_EQ(draws[3].sprite.blend, Color::hex(0x379FD3));
    // The slow tint is at its strongest here, with all 300 of 300 steps left.
    EXPECT_NEAR(draws[3].sprite.alpha, 0.6, 1e-9);
    EXPECT_TRUE(draws[4].sprite.flat);
    EXPECT_EQ(draws[4].sprite.blend, Color::hex(0xBD60FF));
    EXPECT_NEAR(draws[4].sprite.alpha, 0.4, 1e-9);
    EXPECT_EQ(draws[5].spriteName, "spr_dazed");
    EXPECT_NEAR(draws[5].sprite.alpha, 0.66, 1e-9);
    EXPECT_EQ(draws[6].spriteName, "spr_bubble_shield");
    // Frame 1 is the bubble's hit frame. The flag is cleared once it has been shown, so the hit
    // lasts a single frame.
    EXPECT_EQ(draws[6].sprite.frame, 1);
    EXPECT_DOUBLE_EQ(draws[6].sprite.y, p.y + 3);
    EXPECT_FALSE(p.bubbleAbsorbedDmgThisFrame);
}

TEST(PlayerPaddle, TheDazeBlinksOffInItsLastStepsAndTheBubbleShowsItsHitOnce) {
    PlayerRig f;
    Paddle& p = f.paddle();
    p.dazed = true;
    p.timers[Paddle::DazeEnd] = 100;
    // In the last steps of a daze, a true blink state hides its layers.
    p.toggleBlink = true;
    p.timers[Paddle::Blink] = 50; // keep the blink where it is
    p.powerupBubble = 1;
    p.bubbleAbsorbedDmgThisFrame = true;
    f.rig.run(1);
    auto draws = spriteDraws(f.rig.renderer);
    ASSERT_EQ(draws.size(), 2u); // itself and the bubble: both daze layers blinked off
    EXPECT_EQ(draws[1].spriteName, "spr_bubble_shield");
    EXPECT_EQ(draws[1].sprite.frame, 1);
    EXPECT_FALSE(p.bubbleAbsorbedDmgThisFrame);
    p.toggleBlink = false;
    f.rig.run(1);
    draws = spriteDraws(f.rig.renderer);
    // The daze tint and sprite are back between the Paddle and the bubble. The bubble shows frame
    // 0 because the earlier draw used up the hit flag.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].spriteName, "spr_dazed");
    EXPECT_EQ(draws[3].sprite.frame, 0);
}

TEST(PlayerPaddle, BiggerGrowsEveryBallAndItsEndShrinksThemBack) {
    PlayerRig f;
    Paddle& p = f.paddle();
    Ball& b = f.ball(48, 60, 0, -1.25);
    p.powerupBigger = true;
    p.timers[Paddle::BiggerEnd] = 3;
    // No powerup is caught here: the Paddle's own step enlarges the balls while the flag is set,
    // so balls added later are covered too.
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(b.xScale, 3);
    EXPECT_DOUBLE_EQ(b.yScale, 3);
    // The third step in all brings the timer of 3 to 0 and shrinks the ball back.
    f.rig.run(2);
    EXPECT_FALSE(p.powerupBigger);
    EXPECT_DOUBLE_EQ(b.xScale, 1);
}

TEST(PlayerPaddle, MagnetAndBoomerangEndsGiveBallsThePlainLookBack) {
    PlayerRig f;
    Paddle& p = f.paddle();
    Ball& magnet = f.ball(20, 60, 0, -1.25);
    Ball& boomerang = f.ball(70, 60, 0, -1.25);
    p.powerupMagnet = true;
    // Both timers reach 0 on the second step, which leaves one step in between to give the second
    // ball its returning look.
    p.timers[Paddle::MagnetEnd] = 2;
    p.powerupBoomerang = true;
    p.timers[Paddle::BoomerangEnd] = 2;
    f.rig.run(1); // the magnet step dresses both balls
    boomerang.setLook(BallLook::BoomerangReturn);
    f.rig.run(1);
    EXPECT_FALSE(p.powerupMagnet);
    EXPECT_FALSE(p.powerupBoomerang);
    EXPECT_TRUE(magnet.spriteIs("spr_ball"));
    // The magnet's end also resets the frame, whereas for the boomerang ball the animation speed
    // is checked.
    EXPECT_DOUBLE_EQ(magnet.frame, 0);
    EXPECT_TRUE(boomerang.spriteIs("spr_ball"));
    EXPECT_DOUBLE_EQ(boomerang.frameSpeed, 0);
}
