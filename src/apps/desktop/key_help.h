#pragma once
// While the keys or a pad steer, a strip at the foot of the picture tells the keys for the
// screen in front (steer, launch, pause, F11, ...), for a few seconds, once a screen. The
// tutorial's pages stay the game's own; this is the desktop's, drawn over the game's frames
// and never seen by the game.
#include <string>
#include <vector>

class World;
class Draw;

enum class HelpScreen { Menu, Tutorial, Play, Paused, GameOver };

// What is in front of the player, for the help.
HelpScreen helpScreenOf(World& world);

// The strip's lines for a screen, shown one after another: for the keys, or for a pad.
const std::vector<std::string>& keyHelpLines(HelpScreen screen, bool pad);

class KeyHelp {
  public:
    static constexpr int kStepsALine = 90; // a second and a half

    // Once a step, after the world's: what is in front, and what steers now (neither: the mouse).
    void step(HelpScreen screen, bool keysInUse, bool pad);
    // What the strip says now; empty when it shows nothing.
    const std::string& text() const { return text_; }
    void draw(World& world, Draw& draw) const;

  private:
    std::vector<HelpScreen> told_; // each screen is told once
    HelpScreen screen_ = HelpScreen::Menu;
    bool pad_ = false;
    int step_ = -1; // into the screen's lines, -1: nothing shown
    std::string text_;
};
