#include "powerups/drops.h"

#include "engine/world.h"
#include "game/globals.h"
#include "powerups/powerup.h"

// Roughly one wave end in three drops a powerup; after five dry ones in a run, every one does.
void runDropRule(World& w, double x, double y) {
    const int roll = w.random().integer(0, 100);
    Globals& g = globals(w);
    if (roll <= 35 || g.sinceLastPowerup > 4) w.create<Powerup>(x, y, Powerup::kDepth);
    else
        g.sinceLastPowerup += 1;
}
