#pragma once
// The game on top of the engine: its Globals and its rooms, from the start-up room on.
class World;
void startGame(World& world);
