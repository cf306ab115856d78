#pragma once
// F11 and Alt+Enter: the window-mode button's switch, from anywhere in the game.
class World;

// Switches between fullscreen and a window as the window-mode button does, with its display
// refresh and its save. In the title room the button itself is pressed (it keeps its label);
// elsewhere the same is done for it.
void toggleWindowMode(World& world);
