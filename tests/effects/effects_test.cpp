/*
 * Steps short-lived visual effects through a headless world and checks how they move, fade and
 * end. Each test builds its own rig, creates entities with an optional set-up function, and runs a
 * counted number of steps. Destroyed entities are noticed by looking up their id, since a
 * reference to one must not be used once it is gone. The expected lifetimes follow from how much
 * scale or alpha is lost in each step.
 */
#include "backends/headless/headless.h"
#include "effects/cloud.h"
#include "effects/debris.h"
#include "effects/fading_ball.h"
#include "engine/world.h"
#include "game/globals.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The reference w is bound to the rig's world, so rig has to stay declared before it. The Globals
// go in before any entity is created.
struct EffectsRig {
    EffectsRig() : w(rig.world) { w.setState(std::make_unique<Globals>()); }
    Debris& fireParticle(double x, double y) {
        return w.create<Debris>(x, y, 90, [](Debris& d) {
            d.setSprite("spr_fireparticles");
            d.frame = 2;
            d.xScale = d.yScale = 0.5;
            d.gravity = 0;
            d.setVelocity(0, 0);
            d.type = 1;
        });
    }
    bool gone(EntityId id) const { return w.find(id) == nullptr; }
    // Steps until the entity is gone; -1 if it outlives `limit` steps.
    int lifetime(const Entity& e, int limit = 1000) {
        // Taken before the first step, because the entity may be destroyed in the loop and e must
        // not be touched after that.
        const EntityId id = e.id();
        for (int i = 1; i <= limit; ++i) {
            rig.run(1);
            if (gone(id)) return i;
        }
        return -1;
    }
    HeadlessRig rig;
    World& w;
};
} // namespace

TEST(Effects, AFireParticleStaysPutSpinsShrinksAndIsGoneAfterSixtySteps) {
    EffectsRig f;
    Debris& d = f.fireParticle(40, 50);
    EXPECT_NE(d.torque, 0);
    f.rig.run(1);
    // Drawn additively, then back to normal blending.
    const auto& frame = f.rig.renderer.lastFrame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[0].op, RecordedDraw::Op::Blend);
    EXPECT_EQ(frame[0].blend, BlendMode::Additive);
    EXPECT_EQ(frame[1].spriteName, "spr_fireparticles");
    EXPECT_EQ(frame[1].sprite.frame, 2);
    EXPECT_EQ(frame[2].blend, BlendMode::Normal);
    EXPECT_DOUBLE_EQ(d.angle, d.torque);
    // Losing 1/120 a step, a scale of 0.5 reaches zero in the 60th step.
    EXPECT_NEAR(d.xScale, 0.5 - 1.0 / 120, 1e-12);
    f.rig.run(57);
    EXPECT_DOUBLE_EQ(d.x, 40);
    EXPECT_DOUBLE_EQ(d.y, 50);
    EXPECT_NEAR(d.angle, 58 * d.torque, 1e-9);
    f.rig.run(1);
    EXPECT_FALSE(f.gone(d.id())); // 59 steps
    EXPECT_EQ(f.lifetime(d), 1);  // gone in its 60th
}

TEST(Effects, AFragmentFliesOffUnderGravityAndGoesOnceWhollyOutside) {
    EffectsRig f;
    // Created with depth 0, yet it is expected to end up at 90.
    Debris& d = f.w.create<Debris>(48, 80, 0);
    EXPECT_DOUBLE_EQ(d.depth, 90);
    EXPECT_TRUE(d.spriteIs("spr_debris"));
    EXPECT_GE(d.vspeed(), -3);
    EXPECT_LT(d.vspeed(), 1);
    EXPECT_GE(d.hspeed(), -2);
    EXPECT_LT(d.hspeed(), 2);
    const double v0 = d.vspeed();
    f.rig.run(1);
    EXPECT_NEAR(d.vspeed(), v0 + 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(d.alpha, 0.33);
    // Alive exactly while some part of it is still in the room.
    const EntityId id = d.id();
    int steps = 0;
    while (!f.gone(id) && steps < 1000) {
        // There is no check for being above the room, since gravity can bring such a fragment back
        // into view.
        const Box box = d.bbox();
        EXPECT_TRUE(box.top <= 160 && box.right >= 0 && box.left <= 96) << "step " << steps;
        f.rig.run(1);
        ++steps;
    }
    EXPECT_TRUE(f.gone(id));
    EXPECT_GT(steps, 5);
}

TEST(Effects, ACreatorsVelocityAndAlphaOverrideTheRandomDefaults) {
    EffectsRig f;
    Debris& d = f.w.create<Debris>(48, 80, 90, [](Debris& e) {
        e.setVspeed(-2.5);
        e.alpha = 1;
    });
    EXPECT_DOUBLE_EQ(d.vspeed(), -2.5);
    EXPECT_GE(d.hspeed(), -2); // left to its default
    EXPECT_LT(d.hspeed(), 2);
    EXPECT_DOUBLE_EQ(d.alpha, 1);
}

TEST(Effects, ACloudGrowsFadesAndIsDestroyedInItsTwentiethStep) {
    EffectsRig f;
    Cloud& c = f.w.create<Cloud>(48, 80, 10);
    EXPECT_TRUE(c.spriteIs("spr_cloud"));
    f.rig.run(19);
    EXPECT_NEAR(c.xScale, 1.45, 1e-9);
    // Alpha falls by 1/60 a step: 0.33 - 19/60 is still about 0.013, and the 20th step takes it
    // below zero.
    EXPECT_NEAR(c.alpha, 0.33 - 19.0 / 60, 1e-9);
    EXPECT_EQ(f.lifetime(c), 1);
}

TEST(Effects, AnAfterImageFadesOverTwentyFourDrawsAGhostsSooner) {
    EffectsRig f;
    auto image = [&](double alpha) -> FadingBall& {
        return f.w.create<FadingBall>(48, 80, 1, [alpha](FadingBall& b) {
            b.setSprite("spr_ball");
            b.alpha = alpha;
            b.frameSpeed = 0;
        });
    };
    FadingBall& opaque = image(0.4);
    // At 1/60 a step an alpha of 0.264 lasts 15.84, so 16 steps, against 24 for 0.4.
    FadingBall& ghost = image(0.66 * 0.4);
    EXPECT_EQ(f.lifetime(ghost), 16);
    // Both images aged together while the ghost was being timed, so only 8 of the 24 steps are
    // left.
    EXPECT_EQ(f.lifetime(opaque), 24 - 16);
}

TEST(Effects, AnAfterImageDoesNotFadeWhileSuspended) {
    EffectsRig f;
    FadingBall& b = f.w.create<FadingBall>(48, 80, 1, [](FadingBall& e) { e.setSprite("spr_ball"); });
    f.rig.run(1);
    const double alpha = b.alpha;
    // The cloud is gone after 20 steps, so the 30 below also show that the suspension outlasts the
    // entity it spared.
    Entity& keeper = f.w.create<Cloud>(0, 0, 0);
    f.w.suspendAllExcept(keeper);
    f.rig.run(30);
    EXPECT_DOUBLE_EQ(b.alpha, alpha);
    f.w.resumeAll();
    // With the one step before the suspension this makes 24; the 30 suspended steps do not count.
    EXPECT_EQ(f.lifetime(b), 23);
}
