/*
 * Steps balls and a Paddle in a headless rig to check what the Paddle's powerups do to a ball:
 * steering it, holding it, calling it back, trailing particles and changing its sprite. A powerup
 * is a flag with an end timer, or a charge count, on the Paddle, and the tests set these directly
 * without any pickup. The ball reacts in the steps that follow, and the outcome is read from the
 * ball, from the entities it spawns and from the recorded draws and sounds.
 */
#include "player_rig.h"

#include "backends/headless/headless.h"
#include "effects/cloud.h"
#include "effects/debris.h"
#include "effects/fading_ball.h"
#include "engine/world.h"
#include "game/categories.h"
#include "player/ball.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Something of the Bumper category for the magnet to aim at; kept clear of every ball.
class ModesTarget : public Entity {
    EB_KIND(ModesTarget)
  public:
    static constexpr unsigned categories = Category::Bumper;
};

// The Paddle at (x, 148) with a timed powerup on, far from running out.
Paddle& withPowerup(PlayerRig& f, bool Paddle::*powerup, Paddle::Timer end, double x = 48) {
    Paddle& p = f.paddle(x, 148);
    // The caller names the flag by pointer to member, so one helper serves each timed powerup; the
    // timer passed along has to be the one that belongs to that flag.
    p.*powerup = true;
    p.timers[end] = 900;
    return p;
}

// The ball is given a speed first, since a direction means nothing for a ball at rest. Directions
// are degrees counter-clockwise from the right with y growing downwards, so 270 is straight down.
Ball& aimedBall(PlayerRig& f, double x, double y, double direction) {
    Ball& b = f.ball(x, y, 1.25, 0);
    b.setDirection(direction);
    return b;
}
} // namespace

TEST(PlayerBallModes, TheMagnetTurnsFallingBallsBelowTheTopTowardThePaddle) {
    PlayerRig f;
    Paddle& p = withPowerup(f, &Paddle::powerupMagnet, Paddle::MagnetEnd);
    Ball& nearTop = aimedBall(f, 20, 20, 270);
    Ball& lower = aimedBall(f, 20, 80, 270); // the Paddle lies at about 292 degrees
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(nearTop.direction(), 270);
    // The turn is limited to 5 degrees a step, so 270 becomes 275 and does not jump to the
    // Paddle's 292.
    EXPECT_DOUBLE_EQ(lower.direction(), 275);
    EXPECT_TRUE(lower.spriteIs("spr_ball_magnet"));
    EXPECT_DOUBLE_EQ(lower.frameSpeed, 0);
    p.timers[Paddle::MagnetEnd] = 179; // running out: the magnet sprite animates
    f.rig.run(1);
    EXPECT_DOUBLE_EQ(lower.frameSpeed, 1);
}

TEST(PlayerBallModes, TheMagnetTurnsRisingBallsTheLongWayAcrossZero) {
    PlayerRig f;
    withPowerup(f, &Paddle::powerupMagnet, Paddle::MagnetEnd);
    Ball& b = aimedBall(f, 20, 80, 10);
    // The target lies at 350 degrees, only 20 degrees from the ball's 10 by way of zero. The ball
    // still turns upwards to 15 and then 20, as a plain comparison of 10 with 350 would have it.
    f.w.create<ModesTarget>(20 + lengthdirX(40, 350), 80 + lengthdirY(40, 350), 0);
    f.rig.run(1);
    EXPECT_NEAR(b.direction(), 15, 1e-9);
    f.rig.run(1);
    EXPECT_NEAR(b.direction(), 20, 1e-9);
}

namespace {
// With the button held, a ball falling 4 px right of the Paddle's centre is caught.
struct GlueRig : PlayerRig {
    explicit GlueRig(int charges) {
        // Pressed before the ball comes down, because the catch needs the button held at the
        // moment of contact.
        rig.input.press();
        rig.pointer(48, 100);
        p = &paddle(48, 148);
        p->powerupGlue = charges;
        b = &ball(52, 140, 0, 1.25);
        // Runs only until the catch, so the tests start from the first held step. If no catch
        // comes within ten steps the loop just ends, which is why the tests assert held() first.
        for (int i = 0; i < 10 && !b->held(); ++i) rig.run(1);
    }
    Paddle* p;
    Ball* b;
};
} // namespace

TEST(PlayerBallModes, GlueHoldsABallOnThePaddleUntilTheButtonIsLetGo) {
    GlueRig f(4);
    Paddle& p = *f.p;
    Ball& b = *f.b;
    ASSERT_TRUE(b.held());
    EXPECT_EQ(f.played("snd_squish"), 1);
    EXPECT_EQ(f.played("snd_paddle"), 0);
    // The offset is the ball's x less the Paddle's, 52 - 48 = 4, which puts the ball at 64 once
    // the Paddle is at 60.
    EXPECT_DOUBLE_EQ(b.gluedOffset, 4);
    const double heldY = b.y;
    f.rig.pointer(60, 100);
    f.rig.run(3);
    EXPECT_DOUBLE_EQ(p.x, 60);
    EXPECT_DOUBLE_EQ(b.x, 64); // rides along at its offset
    EXPECT_DOUBLE_EQ(b.y, heldY);
    f.rig.pointer(200, 100);
    f.rig.run(10);
    EXPECT_DOUBLE_EQ(b.x, 94); // kept inside the room
    // Back in the open, the release angle for 4 px shows that pushing the ball inwards at the edge
    // did not change its stored offset.
    f.rig.pointer(60, 100);
    f.rig.run(10);
    f.rig.input.release();
    f.rig.run(1);
    EXPECT_FALSE(b.held());
    EXPECT_EQ(f.played("snd_squash"), 1);
    EXPECT_DOUBLE_EQ(b.speed(), 1.25);
    EXPECT_NEAR(b.direction(), 74.05, 0.01); // the angle rule at 4 px right of centre
    // Still one, so the ball was not caught again as it left.
    EXPECT_EQ(f.played("snd_squish"), 1);
}

// The hit that spends the last glue charge while the button is held lets the ball go at the
// next step, as letting go would: it leaves along the angle rule and can be caught again.
TEST(PlayerBallModes, SpendingTheLastGlueChargeReleasesAHeldBall) {
    GlueRig f(1);
    Paddle& p = *f.p;
    Ball& b = *f.b;
    ASSERT_TRUE(b.held());
    p.powerupGlue = 0; // an unshielded hit took the last charge
    f.rig.run(1);
    EXPECT_FALSE(b.held());
    EXPECT_EQ(f.played("snd_squash"), 1);
    EXPECT_DOUBLE_EQ(b.speed(), 1.25);
    EXPECT_NEAR(b.direction(), 74.05, 0.01); // the angle rule at 4 px right of centre
    // Back on the paddle later, it bounces with its sound instead of silently.
    b.setVelocity(0, 1.25);
    // The button is still down, but with no charge left the contact has to be an ordinary bounce.
    // Six steps of 1.25 px bring the ball down by up to 7.5 px, enough to reach the Paddle.
    b.y = 140;
    f.rig.run(6);
    EXPECT_EQ(f.played("snd_paddle"), 1);
}

TEST(PlayerBallModes, ABoomerangComesBackFromTheTopWallOnly) {
    PlayerRig f;
    Paddle& p = withPowerup(f, &Paddle::powerupBoomerang, Paddle::BoomerangEnd, 20);
    f.wall(-8, -8, 112, 8);
    f.wall(96, 0, 8, 160);
    Ball& up = f.ball(60, 2.5, 0, -1.25);
    up.setLook(BallLook::Boomerang);
    Ball& side = f.ball(93.5, 80, 1.25, 0.5);
    side.setLook(BallLook::Boomerang);
    f.rig.run(1);
    EXPECT_TRUE(up.spriteIs("spr_ball_boomerang_return"));
    EXPECT_EQ(f.played("snd_boomerang"), 1);
    // Seen from about (60, 2), the Paddle at (20, 148) lies near 255 degrees. A plain bounce would
    // give 270, far outside the tolerance of 2.
    EXPECT_NEAR(up.direction(), pointDirection(up.x, up.y, p.x, p.y), 2);
    EXPECT_TRUE(side.spriteIs("spr_ball_boomerang"));
    EXPECT_LT(side.hspeed(), 0);
    EXPECT_GE(side.frameSpeed, 1);
}

TEST(PlayerBallModes, AFireBallShedsTwoParticlesEveryStepAndGlowsUnderneath) {
    PlayerRig f;
    withPowerup(f, &Paddle::powerupFireball, Paddle::FireballEnd);
    Ball& b = f.ball(30, 80, 0, -1.25);
    f.rig.run(1);
    EXPECT_EQ(f.w.count<Debris>(), 2);
    f.w.forEach<Debris>([&](Debris& d) {
        EXPECT_EQ(d.type, 1);
        EXPECT_DOUBLE_EQ(d.speed(), 0);
        // The ball started at y 80 and one step takes it to 78.75, so the particles mark the place
        // it has just left.
        EXPECT_NEAR(d.y, 80, 1e-9);
        EXPECT_LE(std::abs(d.x - 30), 2);
        EXPECT_DOUBLE_EQ(d.depth, 90);
    });
    f.rig.run(1);
    EXPECT_EQ(f.w.count<Debris>(), 4);
    const auto& frame = f.rig.renderer.lastFrame();
    auto fire = std::find_if(frame.begin(), frame.end(),
                             [](const RecordedDraw& d) { return d.spriteName == "spr_ball_fire"; });
    ASSERT_NE(fire, frame.end());
    // The draw before the fire is read below, so the fire must not be the first in the frame.
    ASSERT_NE(fire, frame.begin());
    // The neighbours are read by position: additive blending on, the fire, normal blending again,
    // then the ball. This order puts the glow underneath and keeps the additive mode from reaching
    // the ball.
    EXPECT_EQ((fire - 1)->blend, BlendMode::Additive);
    EXPECT_DOUBLE_EQ(fire->sprite.angle, b.direction());
    EXPECT_EQ((fire + 1)->blend, BlendMode::Normal);
    EXPECT_EQ((fire + 2)->spriteName, "spr_ball");
}

TEST(PlayerBallModes, BiggerDrawsTheJumboSpriteButTheAfterImageStaysSmall) {
    PlayerRig f;
    withPowerup(f, &Paddle::powerupBigger, Paddle::BiggerEnd);
    f.ball(30, 80, 0, -1.25);
    f.rig.run(3);
    std::vector<std::string> names;
    for (const RecordedDraw& d : spriteDraws(f.rig.renderer)) {
        names.push_back(d.spriteName);
        if (d.spriteName == "spr_ball_jumbo") {
            // The jumbo sprite is large by itself, so a scale other than 1 would enlarge the ball
            // twice.
            EXPECT_DOUBLE_EQ(d.sprite.xScale, 1);
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "spr_ball_jumbo"), names.end());
    const FadingBall* image = f.w.first<FadingBall>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->spriteIs("spr_ball"));
    EXPECT_DOUBLE_EQ(image->xScale, 1);
}

// One row of the table: worn and alpha are put on the ball and magnet on the Paddle, and drawn
// names the sprite that has to result. With the magnet on, a plain ball gets the magnet's jumbo
// sprite instead of the plain one.
struct JumboCase {
    BallLook worn;
    double alpha;
    bool magnet;
    const char* drawn;
};

class PlayerBallModesJumbo : public testing::TestWithParam<JumboCase> {};

TEST_P(PlayerBallModesJumbo, BiggerSwapsEachLookForItsJumboSprite) {
    PlayerRig f;
    Paddle& p = f.paddle(48, 148);
    p.powerupBigger = true;
    p.powerupMagnet = GetParam().magnet;
    p.timers[Paddle::BiggerEnd] = p.timers[Paddle::MagnetEnd] = 900;
    f.ball(80, 10, 0, -1.25); // a plain ball elsewhere keeps a ghost a ghost
    Ball& b = f.ball(20, 80, 0, -1.25);
    b.setLook(GetParam().worn);
    b.alpha = GetParam().alpha;
    f.rig.run(1);
    const auto draws = spriteDraws(f.rig.renderer);
    // Two balls are drawn, so the tested one is found by its x of 20; the other is at 80 and the
    // Paddle at 48.
    auto mine =
        std::find_if(draws.begin(), draws.end(), [&](const RecordedDraw& d) { return d.sprite.x == b.x; });
    ASSERT_NE(mine, draws.end());
    EXPECT_EQ(mine->spriteName, GetParam().drawn);
    EXPECT_DOUBLE_EQ(mine->sprite.xScale, 1);
    // The rows with 0.66 show that swapping the sprite keeps the ball's own alpha.
    EXPECT_DOUBLE_EQ(mine->sprite.alpha, GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(PlayerBallModesLooks, PlayerBallModesJumbo,
                         testing::Values(JumboCase{BallLook::Plain, 1, false, "spr_ball_jumbo"},
                                         JumboCase{BallLook::Ghost, 0.66, false, "spr_ball_jumbo_ghost"},
                                         JumboCase{BallLook::Plain, 1, true, "spr_ball_jumbo_magnet"},
                                         JumboCase{BallLook::Boomerang, 1, false, "spr_ball_boomerang_jumbo"},
                                         JumboCase{BallLook::BoomerangReturn, 0.66, false,
                                                   "spr_ball_boomerang_return_jumbo"}));

TEST(PlayerBallModes, AMagnetBallPuffsACloudBehindItOnItsTenStepBeat) {
    PlayerRig f;
    Paddle& p = f.paddle(48, 148);
    // Over the 50 steps of this test the ball climbs 62.5 px, from y 100 to 37.5, so it stays
    // inside the room throughout.
    Ball& b = f.ball(20, 100, 0, -1.25);
    f.rig.run(30); // the first puff comes due without the magnet: nothing
    EXPECT_EQ(f.w.count<Cloud>(), 0);
    p.powerupMagnet = true;
    p.timers[Paddle::MagnetEnd] = 900;
    // The beat goes on without the magnet and has just come round after the 30 steps. So nine more
    // bring nothing, the tenth brings the first cloud and another ten the second.
    f.rig.run(9);
    EXPECT_EQ(f.w.count<Cloud>(), 0);
    f.rig.run(1);
    ASSERT_EQ(f.w.count<Cloud>(), 1);
    const Cloud* c = f.w.first<Cloud>();
    EXPECT_DOUBLE_EQ(c->depth, b.depth + 10);
    // There is no Bumper for the magnet to aim at, so the rising ball keeps straight on and the
    // cloud shares its x.
    EXPECT_DOUBLE_EQ(c->x, b.x);
    f.rig.run(10);
    EXPECT_EQ(f.w.count<Cloud>(), 2);
}
