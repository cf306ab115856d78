#pragma once
// A line of text in an opaque strip at the foot of the picture, over whatever the game drew:
// the replay viewer's state and the keys' help. Drawing only; the game never sees it.
#include <string>

class World;
class Draw;

// Nothing for an empty text. Held still against the screen shake.
void drawFootStrip(World& world, Draw& draw, const std::string& text);
