#include "powerups/drops.h"
// Powerup drops come with their own work; until then an exploding last Ship drops nothing.
void runDropRule(World&, double, double) {}
