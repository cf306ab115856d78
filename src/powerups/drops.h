#pragma once
// The powerup drop rule, run where the last Ship of a wave explodes.
#include <functional>

class World;
void runDropRule(World& w, double x, double y);

// A service of the World: what happens where the last Ship of a wave explodes. The drop rule,
// unless a test puts its own observer in.
struct WaveDrop {
    std::function<void(World&, double, double)> run = runDropRule;
};
