#pragma once
// The picture of the last frame that the pause and game-over screens show under themselves,
// and the freeze of the field around them.
#include "engine/interfaces.h"

class World;
class Draw;
class Entity;

// Captures the last rendered frame.
ImageId takeFrozenFrame(World& w);
// Draws the frame over the whole room; a frame the renderer has lost is replaced by an empty
// image of the surface's size (the picture is not taken again).
void drawFrozenFrame(World& w, Draw& d, ImageId& image);
// Gives the image back to the renderer.
void releaseFrozenFrame(World& w, ImageId& image);
// Suspends everything but `screen`, and keeps Init running (its timers and room-end save).
void freezeAllBut(World& w, const Entity& screen);
// A screen button: made first, then given its label and id, so its creation handler sees id 0.
void makeScreenButton(World& w, double x, double y, const char* text, int id);
