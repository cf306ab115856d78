#pragma once
// The clock that ends slow motion is the run's Manager's (level/manager.cpp defines this).
class World;

// Slow motion ends `steps` steps from now; with no run going, nothing ends it.
void endSlowMotionIn(World& w, double steps);
