#pragma once
// Keys and gamepads steer the game through a pointer of their own, so the game sees the same
// pointer and button it sees from a mouse. During play the pointer's x follows the steering
// at the paddle's top speed; in menus it stands on one button at a time, so the button's hover
// look shows where the focus is, and a press lands on the focused button.
// Nothing here knows SDL: the window's input feeds it, tests drive it directly.
#include <cstdint>
#include <vector>

struct MenuTarget {
    double x = 0, y = 0;   // the button's centre, room pixels
    bool back = false;     // the page's way back
    std::uint64_t key = 0; // which button it is, the same while it is shown (0: told by its place)
};

// What the game shows now: whether it is being played (steering) or the buttons to focus.
class MenuTargets {
  public:
    virtual ~MenuTargets() = default;
    virtual bool steering() const = 0;
    virtual std::vector<MenuTarget> targets() const = 0;
};

// What keys and pads asked for since the last step.
struct DeviceIntent {
    double steer = 0;       // -1 (left) to 1 (right): the share of the top speed
    int moves = 0;          // focus moves: +1 the next button, -1 the previous one, summed
    int repeatMoves = 0;    // the same from a held key's repeat
    int rowMoves = 0;       // focus moves by rows: +1 the row below, -1 the row above, summed
    int repeatRowMoves = 0; // the same from a held key's repeat
    bool press = false;     // the primary button went down
    bool held = false;      // the primary button is held
    bool back = false;      // the back button went down
    bool used() const {
        return steer != 0 || moves != 0 || repeatMoves != 0 || rowMoves != 0 || repeatRowMoves != 0 ||
               press || held || back;
    }
};

class VirtualPointer {
  public:
    static constexpr double kTopSpeed = 6; // the paddle's own limit, px per step

    struct Result {
        double x = 0, y = 0;
        bool press = false;
    };

    // Where the mouse left the pointer; in a menu the focus then starts again on the first button.
    void moveTo(double x, double y) { x_ = x, y_ = y, focus_ = {}; }
    double x() const { return x_; }
    double y() const { return y_; }

    // One step: `shown` tells what the game shows (null: nothing to focus, only steering).
    // A menu that comes into view (its buttons are not the ones focused before) starts with the
    // focus on its first button, the first in reading order that is not the way back; that
    // step's press only shows the focus. Moves walk the reading order, row moves go to the
    // nearest button of the row above or below; both wrap round.
    Result step(const DeviceIntent& intent, const MenuTargets* shown, int roomW, int roomH);

    // The buttons in reading order: rows top to bottom (centres within a few pixels of
    // each other share a row), each row left to right.
    static std::vector<MenuTarget> readingOrder(std::vector<MenuTarget> targets);

  private:
    long focusedIn(const std::vector<MenuTarget>& order) const;
    void focus(const MenuTarget& t) { x_ = t.x, y_ = t.y, focus_ = {true, t.key}; }

    double x_ = 0, y_ = 0;
    struct Focus {
        bool on = false; // a button is in focus
        std::uint64_t key = 0;
    } focus_;
    // A key held while steering (the paddle run out of the way as the ball is lost) must not
    // walk the menu that then opens with its repeat: repeats count again after a fresh press.
    bool repeatsWalk_ = true;
};
