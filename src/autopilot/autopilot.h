#pragma once
// The autopilot: a player built into the tools. Each step it looks at what is on the screen
// (where things are and where they are going, which buttons show) and gives back exactly the
// input a mouse would: the pointer in room pixels and the primary button. It never touches the
// game's own random numbers, so a run it plays is an ordinary run.
//
// It keeps the most urgent ball in play (where the ball will cross the paddle's line, walls
// included), sends it back toward an eye by where on the paddle it lands, steps aside from
// falling shots when no ball needs it, picks up powerups when that is safe, and clicks
// through the menus. A lower skill reacts later and misjudges more.
#include "engine/interfaces.h"
#include "engine/random.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

class World;
class Entity;

namespace autopilot {

// Where a mover reaches a horizontal line, bouncing off the side walls at `lo` and `hi` and
// off the ceiling at `top` (each already narrowed by the mover's own half size).
struct Crossing {
    double steps = 0; // from now; infinite when it never gets there
    double x = 0;
};
Crossing predictCrossing(double x, double y, double hspeed, double vspeed, double lineY, double lo, double hi,
                         double top);

// x brought into [lo, hi] the way a mover bouncing between two walls is.
double foldBetween(double x, double lo, double hi);

// The paddle's x that sends a ball meeting the paddle at ballX off with hspeed/|vspeed| =
// slope (within -2..2), for a paddle reaching halfWidth px to either side of its x.
double paddleXForSlope(double ballX, double slope, double halfWidth);

struct PaddleView; // the paddle as the autopilot sees it in one step (autopilot.cpp)
struct Target;     // where and when the paddle means to meet a ball

class Autopilot {
  public:
    // skill 1 plays as well as it can; 0 reacts slowly and misjudges a lot.
    explicit Autopilot(std::uint64_t seed, double skill = 1);

    // The input for the step about to run, from the world as the last step left it.
    InputState decide(World& world);

    double skill() const { return skill_; }
    int reactionSteps() const { return reaction_; }

  private:
    InputState inMenus(World& world);
    InputState inGame(World& world);
    // The game-over screen or the pause covers the game: click `label` on it.
    InputState onOverlay(World& world, const char* label);
    // Where and when to meet the ball it plays, turned to send it at an eye; the paddle's own
    // place when no ball is coming.
    Target planReturn(World& world, const PaddleView& v);
    // Points toward `goal` as it saw the screen a few steps ago.
    void steer(const PaddleView& v, double goal, InputState& out);
    // Moves the pointer onto a button and clicks it a few steps later; false when none shows.
    bool clickButton(World& world, const char* label, InputState& out);
    void click(double x, double y, InputState& out);
    double aimError(const Entity& ball, double predictedX);

    Random random_;
    double skill_;
    int reaction_;
    double errorRange_; // px the paddle may be off where it means to meet a ball
    double maxSlope_;   // how far off the paddle's middle it dares to aim (2 is the edge)
    InputState last_;
    int menuWait_ = 0;
    int clickPhase_ = 0;       // 0 idle, 1 pointer placed, 2 button down
    std::deque<double> plans_; // paddle targets, oldest first: what it reacts to now
    struct Misjudgement {
        double predictedX = 0, error = 0;
        bool falling = false;
    };
    std::unordered_map<std::uint64_t, Misjudgement> misjudged_;
};

// Derives the autopilot's own seed from a run's seed, so the two never draw alike.
std::uint64_t autopilotSeed(std::uint64_t runSeed);

} // namespace autopilot
