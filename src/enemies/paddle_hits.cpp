// What enemy projectiles do to the Paddle: reflected under Reflect, otherwise they harm it
// (or the bubble takes the hit) outside the damage cooldown.
#include "enemies/projectiles.h"
#include "game/globals.h"
#include "player/paddle.h"

namespace {
constexpr double kDamageCooldown = 30;
constexpr double kEffectTime = 300; // a slow or a daze
constexpr double kShrinkPerHit = 0.25;

void playHurt(World& w) { playSound(w, "snd_paddle_hurt", 0.8, 1.1); }

// Reflecting works whatever the cooldown or the bubble say; a shot reflected once never
// meets the Paddle again.
bool reflects(const Paddle& p, const Projectile& shot) {
    return p.powerupParry && p.parryActive && !shot.wasParried;
}

void suffer(Paddle& p, Harm harm) {
    switch (harm) {
    case Harm::Shrink:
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
    case Harm::None:
        break;
    }
}
} // namespace

void Paddle::touchProjectile(Entity& other) {
    auto& shot = static_cast<Projectile&>(other); // only projectiles are in the category
    World& w = world();
    if (reflects(*this, shot)) return shot.reflectOff(*this);
    const Harm harm = shot.harm();
    if (harm == Harm::None) return;
    if (!canTakeDamage) return;
    if (powerupBubble == 0) {
        playHurt(w);
        suffer(*this, harm);
        frameSpeed = 1;
        if (powerupGlue > 0) powerupGlue -= 1;
    } else {
        bubbleAbsorbedDmgThisFrame = true;
        powerupBubble -= 1;
    }
    // A slow or a daze sounds twice, the bubble's hit too.
    if (harm != Harm::Shrink) playHurt(w);
    canTakeDamage = false;
    timers[DamageCooldown] = kDamageCooldown;
    shot.remove();
}
