/*
 * Pins down what happens to the Paddle and to the shot when an enemy projectile reaches it:
 * narrowing, slowing, dazing, the damage cooldown, the bubble and the reflect. Most tests build a
 * fresh HitRig, place a shot with shotAt, call the matching handler directly through touch and
 * read the fields it changed, with no step in between. Tests that depend on timing or on the order
 * of events within a step use rig.run instead, so the collision phase finds the shots itself. Slow
 * motion has to be switched on before a shot is created, because creation fixes its speed.
 */
#include "player/player_rig.h"

#include "backends/headless/headless.h"
#include "enemies/projectiles.h"
#include "engine/world.h"
#include "game/globals.h"
#include "player/paddle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The Paddle's touch handler for `shot`'s kind or category, run as the collision phase would run it.
void touch(Paddle& p, Entity& shot) {
    Collisions c;
    p.declareCollisions(c);
    // The first matching entry wins and ends the search, so a shot is handled once even if both
    // its kind and its category are declared. A negative kind marks an entry that matches by
    // category bits.
    for (const Collisions::Entry& e : c.entries)
        if (e.kind == shot.kind() || (e.kind < 0 && (e.category & shot.categoryBits())))
            return e.handler(p, shot);
    FAIL() << "the Paddle has no handler for " << shot.kindName();
}

// The speed is set inside the creation callback so that it is in place when the shot takes its
// statVelocity; set afterwards, it would miss the slow-motion halving.
template <class T> T& shotAt(PlayerRig& f, double x, double y, double vspeed = 2) {
    return f.w.create<T>(x, y, 4, [&](T& s) { s.setVspeed(vspeed); });
}

struct HitRig : PlayerRig {
    HitRig() {
        rig.pointer(48, 100); // the Paddle stays put
        p = &paddle();
    }
    Paddle* p;
};
} // namespace

TEST(PowerupsPaddleHits, NarrowingHitsLoseAQuarterAndSpareAWidthJustUnderHalf) {
    struct Case {
        double before, after;
        bool shrinksAway;
    };
    // 0.65 - 0.25 gives 0.4, which is raised to 0.5, while 0.5 - 0.25 stays at 0.25 and 0.4 - 0.25
    // at 0.15; those last two widths lose the Paddle.
    for (const Case c : {Case{2, 1.75, false}, Case{0.75, 0.5, false}, Case{0.5, 0.25, true},
                         Case{0.65, 0.5, false}, Case{0.4, 0.15, true}}) {
        for (bool fireball : {false, true}) {
            HitRig f;
            f.p->xScale = c.before;
            Entity& shot = fireball ? static_cast<Entity&>(shotAt<Fireball>(f, 48, 148))
                                    : static_cast<Entity&>(shotAt<Laser>(f, 48, 148));
            touch(*f.p, shot);
            SCOPED_TRACE(c.before);
            EXPECT_DOUBLE_EQ(f.p->xScale, c.after);
            // The reference is still good here because no step has run since the touch; a step
            // frees removed shots.
            EXPECT_TRUE(shot.removed());
            EXPECT_DOUBLE_EQ(f.p->frameSpeed, 1);
            // One step lets a Paddle that is too narrow go, which the test recognises by a y of
            // 999.
            f.rig.run(1);
            EXPECT_EQ(f.p->y == 999, c.shrinksAway);
        }
    }
}

TEST(PowerupsPaddleHits, TwoShotsInOneStepHurtOnceAndTheSecondFliesOn) {
    HitRig f;
    const EntityId a = shotAt<Laser>(f, 46, 144).id(); // ids, not references: a removed shot is freed
    // Both Lasers overlap the Paddle in the same step. The first hit clears canTakeDamage, so the
    // second finds the cooldown running and is left in flight.
    const EntityId b = shotAt<Laser>(f, 50, 144).id();
    f.rig.run(1);
    EXPECT_EQ(f.rig.world.find(a), nullptr);
    EXPECT_NE(f.rig.world.find(b), nullptr);
    EXPECT_DOUBLE_EQ(f.p->xScale, 1.75);
    EXPECT_FALSE(f.p->canTakeDamage);
    // Still the full 30, since a step counts its timers down before it handles collisions.
    EXPECT_DOUBLE_EQ(f.p->timers[Paddle::DamageCooldown], 30);
    EXPECT_EQ(f.played("snd_paddle_hurt"), 1);
}

TEST(PowerupsPaddleHits, AShotLingeringThroughTheCooldownHurtsWhenItEnds) {
    HitRig f;
    touch(*f.p, shotAt<Laser>(f, 48, 148));
    const EntityId slow = shotAt<Laser>(f, 48, 147, 0.01).id(); // stays on the Paddle for many steps
    // The touch above ran outside a step, so 29 steps leave one of the cooldown's 30 to go, and
    // the slow Laser has drifted only about 0.3 px.
    f.rig.run(29);
    EXPECT_NE(f.rig.world.find(slow), nullptr);
    EXPECT_DOUBLE_EQ(f.p->xScale, 1.75);
    f.rig.run(1); // the cooldown ends at this step's timers, before its collisions
    EXPECT_EQ(f.rig.world.find(slow), nullptr);
    EXPECT_DOUBLE_EQ(f.p->xScale, 1.5);
}

TEST(PowerupsPaddleHits, EachKindsEffectSoundsAndChargesWithAndWithoutTheBubble) {
    enum Kind { L, F, I, S };
    // hurtSounds counts snd_paddle_hurt: an Iceball or Swirlie plays it twice on a bare Paddle and
    // once against the bubble, a Laser or Fireball once and not at all.
    struct Case {
        Kind kind;
        int bubble;
        int hurtSounds;
        double xScale;
        bool slowed, dazed;
    };
    const Case cases[] = {
        {L, 0, 1, 1.75, false, false}, {F, 0, 1, 1.75, false, false}, {I, 0, 2, 2, true, false},
        {S, 0, 2, 2, false, true},     {L, 3, 0, 2, false, false},    {F, 3, 0, 2, false, false},
        {I, 3, 1, 2, false, false},    {S, 3, 1, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " bubble " << c.bubble);
        HitRig f;
        f.p->powerupBubble = c.bubble;
        // Two charges, so that losing one (2 to 1) can be told apart from losing them all.
        f.p->powerupGlue = 2;
        Entity* shot = nullptr;
        switch (c.kind) {
        case L:
            shot = &shotAt<Laser>(f, 48, 148);
            break;
        case F:
            shot = &shotAt<Fireball>(f, 48, 148);
            break;
        case I:
            shot = &shotAt<Iceball>(f, 48, 148);
            break;
        case S:
            shot = &shotAt<Swirlie>(f, 48, 148);
            break;
        }
        f.rig.audio.clearStarted();
        touch(*f.p, *shot);
        EXPECT_TRUE(shot->removed());
        EXPECT_FALSE(f.p->canTakeDamage);
        EXPECT_DOUBLE_EQ(f.p->timers[Paddle::DamageCooldown], 30);
        EXPECT_EQ(f.startedNow("snd_paddle_hurt"), c.hurtSounds);
        EXPECT_DOUBLE_EQ(f.p->xScale, c.xScale);
        EXPECT_EQ(f.p->slowed, c.slowed);
        EXPECT_EQ(f.p->dazed, c.dazed);
        if (c.slowed) {
            EXPECT_DOUBLE_EQ(f.p->timers[Paddle::SlowEnd], 300);
        }
        if (c.dazed) {
            EXPECT_DOUBLE_EQ(f.p->timers[Paddle::DazeEnd], 300);
        }
        const bool shielded = c.bubble > 0;
        EXPECT_EQ(f.p->powerupBubble, shielded ? c.bubble - 1 : 0);
        EXPECT_EQ(f.p->bubbleAbsorbedDmgThisFrame, shielded);
        EXPECT_EQ(f.p->powerupGlue, shielded ? 2 : 1); // the bubble spares the glue
        EXPECT_DOUBLE_EQ(f.p->frameSpeed, shielded ? 0 : 1);
    }
}

TEST(PowerupsPaddleHits, TheTwoHurtSoundsOfAnIceballEachDrawTheirPitch) {
    HitRig f;
    f.rig.audio.clearStarted();
    touch(*f.p, shotAt<Iceball>(f, 48, 148));
    std::vector<double> pitches;
    for (const PlayedSound& s : f.rig.audio.started())
        if (s.asset == "snd_paddle_hurt") pitches.push_back(s.pitch);
    // An assertion that stops the test, because the last check indexes both entries.
    ASSERT_EQ(pitches.size(), 2u);
    for (double pitch : pitches) {
        EXPECT_GE(pitch, 0.8);
        EXPECT_LT(pitch, 1.1);
    }
    EXPECT_NE(pitches[0], pitches[1]);
}

TEST(PowerupsPaddleHits, GlueChargesStopAtZeroAndRepeatedSlowsAndDazesStartAgain) {
    HitRig f;
    f.p->powerupGlue = 0;
    // Sets up by hand a Paddle that is already slowed with 40 steps left. The new hit must put the
    // timer back to 300, not add to it (340) or leave it at 40.
    f.p->slowed = true;
    f.p->timers[Paddle::SlowEnd] = 40;
    f.p->slowMaxTime = 300;
    touch(*f.p, shotAt<Iceball>(f, 48, 148));
    EXPECT_EQ(f.p->powerupGlue, 0);
    EXPECT_DOUBLE_EQ(f.p->timers[Paddle::SlowEnd], 300);
    // The Iceball's hit closed the Paddle to damage and no step has run to reopen it, so without
    // this line the Swirlie would have no effect.
    f.p->canTakeDamage = true;
    f.p->dazed = true;
    f.p->timers[Paddle::DazeEnd] = 12;
    touch(*f.p, shotAt<Swirlie>(f, 48, 148));
    EXPECT_TRUE(f.p->dazed);
    EXPECT_DOUBLE_EQ(f.p->timers[Paddle::DazeEnd], 300);
}

TEST(PowerupsPaddleHits, ReflectSendsALaserBackAlongThePaddleAngleRuleWhateverTheCooldownOrBubble) {
    struct Case {
        double x;
        bool cooldown;
        int bubble;
        double hspeedPerS; // the rule's h / statVelocity, before the speed clamp
    };
    // The Paddle's centre is at 48. An offset of 1.5 still sends the Laser straight up (90
    // degrees), 9 gives h = 1 and 45 degrees, and 16 gives h = 2 and about 26.6 degrees, mirrored
    // to about 153.4 on the left.
    for (const Case c : {Case{48, false, 0, 0}, Case{49.5, true, 0, 0}, Case{48, false, 3, 0},
                         Case{64, true, 2, 2}, Case{32, false, 0, -2}, Case{57, false, 0, 1}}) {
        SCOPED_TRACE(c.x);
        HitRig f;
        f.p->powerupParry = f.p->parryActive = true;
        f.p->canTakeDamage = !c.cooldown;
        f.p->powerupBubble = c.bubble;
        Laser& l = shotAt<Laser>(f, c.x, 148, 1.5);
        // No step has run to record a previous position, so it is given here as 148 - 1.5. The
        // reflect moves the Laser back to it, which the check on y confirms.
        l.prevY = 146.5;
        f.rig.audio.clearStarted();
        touch(*f.p, l);
        EXPECT_FALSE(l.removed());
        EXPECT_TRUE(l.wasParried);
        EXPECT_TRUE(l.mask && l.mask->name == "spr_laser_parry_mask");
        EXPECT_DOUBLE_EQ(l.y, 146.5);
        // Leaves at its own speed along (h, -s).
        EXPECT_NEAR(l.speed(), 1.5, 1e-9);
        EXPECT_NEAR(l.direction(), std::atan2(1, c.hspeedPerS) * 180 / M_PI, 1e-9);
        EXPECT_DOUBLE_EQ(l.angle, l.direction());
        EXPECT_EQ(f.startedNow("snd_parry"), 1);
        EXPECT_EQ(f.startedNow("snd_paddle_hurt"), 0);
        EXPECT_EQ(f.p->powerupBubble, c.bubble);
        EXPECT_EQ(f.p->canTakeDamage, !c.cooldown);
        EXPECT_DOUBLE_EQ(f.p->xScale, 2);
    }
}

TEST(PowerupsPaddleHits, AFireballReflectedInSlowMotionBecomesALaserAtHalfItsSpeed) {
    HitRig f;
    f.g().slowmo = true;
    f.p->powerupParry = f.p->parryActive = true;
    Fireball& fb = f.w.create<Fireball>(48, 148, 4, [](Fireball& s) {
        s.setVspeed(2);
        s.gravity = 0.1;
    });
    ASSERT_DOUBLE_EQ(fb.statVelocity, 1); // made in slow motion: already halved
    touch(*f.p, fb);
    EXPECT_TRUE(fb.removed());
    ASSERT_EQ(f.w.count<Laser>(), 1);
    Laser& l = *f.w.first<Laser>();
    EXPECT_TRUE(l.wasParried);
    // Halved twice: the Fireball's 2 became 1 when it was made, and the Laser that replaces it is
    // itself created in slow motion with that 1, giving 0.5.
    EXPECT_DOUBLE_EQ(l.statVelocity, 0.5);
    EXPECT_NEAR(l.speed(), 0.5, 1e-9);
    EXPECT_NEAR(l.direction(), 90, 1e-9);
    EXPECT_TRUE(l.spriteIs("spr_fireball"));
    EXPECT_DOUBLE_EQ(l.angle, 0);
    // The Fireball's gravity of 0.1 is not handed on, so the reflected shot flies straight.
    EXPECT_DOUBLE_EQ(l.gravity, 0);
    // It wears the fireball's look but collides with a Laser's own shape, not the fireball's.
    ASSERT_NE(l.mask, nullptr);
    EXPECT_EQ(l.mask->name, "spr_laser");
    EXPECT_DOUBLE_EQ(l.depth, f.p->depth);
}

TEST(PowerupsPaddleHits, AParriedLaserPassesThePaddleWithOrWithoutReflect) {
    for (bool reflect : {false, true}) {
        HitRig f;
        f.p->powerupParry = reflect;
        // At 0.01 px a step the Laser is still over the Paddle after five steps, so each of them
        // offers a collision that must be passed over.
        Laser& l = f.w.create<Laser>(48, 148, 4, [](Laser& s) {
            s.setVspeed(-0.01);
            s.wasParried = true;
        });
        f.rig.run(5);
        EXPECT_FALSE(l.removed());
        EXPECT_NEAR(l.vspeed(), -0.01, 1e-12);
        EXPECT_DOUBLE_EQ(f.p->xScale, 2);
        EXPECT_TRUE(f.p->canTakeDamage);
        EXPECT_EQ(f.played("snd_parry") + f.played("snd_paddle_hurt"), 0);
    }
}
