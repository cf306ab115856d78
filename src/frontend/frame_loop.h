#pragma once
// The desktop game's loop: 60 steps a second by the wall clock, until the game ends.
class World;
class SdlRenderer;
class SdlInput;

// Runs the world's steps until the game ends itself or, after the window was closed, has
// had its few steps to save and stop.
void runFrameLoop(World& world, SdlRenderer& renderer, SdlInput& input);
