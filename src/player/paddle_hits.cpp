// What enemy projectiles do to the Paddle: reflected under Reflect, otherwise they hurt it
// (or the bubble takes the hit) outside the damage cooldown.
#include "enemies/projectiles.h"
#include "player/paddle.h"
#include "startup/globals.h"

namespace {
constexpr double kDamageCooldown = 30;
constexpr double kEffectTime = 300; // a slow or a daze
constexpr double kShrinkPerHit = 0.25;

enum class Harm { Narrow, Slow, Daze };

void playHurt(World& w) { playSound(w, "snd_paddle_hurt", 0.8, 1.1); }
void playParry(World& w) { playSound(w, "snd_parry", 0.9, 1.1); }

// The bounce off the Paddle for a projectile: undo this step's fall, leave upward at its own
// speed, and point the sprite along the new course.
void bounceOffPaddle(Projectile& shot, const Paddle& p) {
    shot.y = shot.prevY;
    applyPaddleAngleRule(shot, p, shot.statVelocity);
    shot.angle = shot.direction();
}
} // namespace

// Reflecting works whatever the cooldown or the bubble say; a shot reflected once never
// meets the Paddle again.
static bool reflects(const Paddle& p, const Projectile& shot) {
    return p.powerupParry && p.parryActive && !shot.wasParried;
}

// A Laser flies on, turned around; other shots become a parried Laser on the same course.
static void reflect(Paddle& p, Projectile& shot) {
    World& w = p.world();
    bounceOffPaddle(shot, p);
    if (Laser* laser = shot.as<Laser>()) {
        playParry(w);
        laser->wasParried = true;
        laser->setMask("spr_laser_parry_mask");
        return;
    }
    const double speed = shot.speed(), direction = shot.direction(), x = shot.x, y = shot.y;
    const Sprite* look = shot.sprite;
    shot.remove();
    playParry(w);
    w.create<Laser>(x, y, p.depth, [&](Laser& l) {
        l.wasParried = true;
        l.setSpeed(speed);
        l.setDirection(direction);
        l.sprite = look;
        l.setMask("spr_laser"); // the look is the shot's, the shape a Laser's
    });
}

static void takeHit(Paddle& p, Projectile& shot, Harm harm) {
    World& w = p.world();
    if (reflects(p, shot)) return reflect(p, shot);
    if (shot.wasParried) return; // a parried Laser passes
    if (!p.canTakeDamage) return;
    if (p.powerupBubble == 0) {
        playHurt(w);
        switch (harm) {
        case Harm::Narrow:
            p.xScale -= kShrinkPerHit;
            // Just under half width is spared once; well under it shrinks the Paddle away.
            if (p.xScale < 0.5 && p.xScale > 0.3) p.xScale = 0.5;
            break;
        case Harm::Slow:
            p.slowed = true;
            p.timers[Paddle::SlowEnd] = kEffectTime;
            p.slowMaxTime = kEffectTime;
            break;
        case Harm::Daze:
            p.dazed = true;
            p.timers[Paddle::DazeEnd] = kEffectTime;
            break;
        }
        p.frameSpeed = 1;
        if (p.powerupGlue > 0) p.powerupGlue -= 1;
    } else {
        p.bubbleAbsorbedDmgThisFrame = true;
        p.powerupBubble -= 1;
    }
    if (harm != Harm::Narrow) playHurt(w);
    p.canTakeDamage = false;
    p.timers[Paddle::DamageCooldown] = kDamageCooldown;
    shot.remove();
}

void Paddle::declareHitCollisions(Collisions& c) {
    auto add = [&c](KindId kind, Harm harm) {
        c.entries.push_back({kind, 0, [harm](Entity& self, Entity& other) {
                                 takeHit(static_cast<Paddle&>(self), static_cast<Projectile&>(other), harm);
                             }});
    };
    add(kindIdOf<Laser>(), Harm::Narrow);
    add(kindIdOf<Fireball>(), Harm::Narrow);
    add(kindIdOf<Iceball>(), Harm::Slow);
    add(kindIdOf<Swirlie>(), Harm::Daze);
}
