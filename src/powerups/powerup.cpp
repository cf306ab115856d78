#include "powerups/powerup.h"

#include "engine/world.h"
#include "game/globals.h"
#include "game/walls.h"

#include <vector>

EB_REGISTER_KIND(Powerup);

namespace {
constexpr int kGuard = 2;

bool someGlassHidden(World& w) {
    bool hidden = false;
    w.forEach<Glass>([&](Glass& g) { hidden = hidden || !g.visible; });
    return hidden;
}
} // namespace

void Powerup::onCreate() {
    if (!sprite) setSprite("spr_powerup");
    frameSpeed = 0;
    setVspeed(0.5);
    std::vector<int> pool;
    const auto& enabled = globals(*this).struct_powerups.enabled;
    for (int i = 0; i < int(enabled.size()); ++i)
        if (enabled[i]) pool.push_back(i);
    if (pool.empty()) {
        remove();
        return;
    }
    world().random().shuffle(pool); // every enabled entry equally likely
    frame = pool.front();
    // A Guard is worth nothing while every Glass piece stands: draw again in its place. When
    // Guard is all the player has enabled, every draw would be a Guard again, so nothing drops.
    if (frame == kGuard && !someGlassHidden(world())) {
        if (pool.size() > 1) world().create<Powerup>(x, y, depth);
        remove();
    }
}

void Powerup::onLeaveRoom() { remove(); }
