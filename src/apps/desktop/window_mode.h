#pragma once
// F11 and Alt+Enter: the window-mode button's switch, from anywhere in the game.
class World;

// Switches between fullscreen and a window by the game's own switch, the window-mode
// button's, with its display refresh and its save.
void toggleWindowMode(World& world);

// F11 and Alt+Enter in a game whose runs are recorded. Between runs the key is the
// window-mode button's switch above. During a run it switches the window alone: the setting,
// its save and the select sound (whose pitch is drawn from the game's generator) would change
// the game outside the recorded input, and the run's replay would not play the same. The
// choice becomes the setting, saved, when the next room starts, or at the end of the program.
class WindowModeKey {
  public:
    explicit WindowModeKey(World& world) : world_(world) {}
    void press(bool inRun);
    // Makes a choice taken during a run the setting: as a room starts (before a run starting
    // there is recorded) and once the program has ended.
    void settle();

  private:
    World& world_;
    bool pending_ = false;
};
