#pragma once
// The powerup drop rule, run where the last Ship of a wave explodes.
class World;
void runDropRule(World& w, double x, double y);
