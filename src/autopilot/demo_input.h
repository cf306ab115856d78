#pragma once
// The autopilot as a demo in front of a real input: it plays until the player moves the
// pointer, presses the button or steers with a key or a pad, and from then on the player's
// own input goes through untouched, for good. Keys (pause) and closing the window always come
// from the player.
#include "autopilot/autopilot.h"
#include "engine/interfaces.h"

class World;

namespace autopilot {

class DemoInput : public Input {
  public:
    DemoInput(Input& player, std::uint64_t seed, double skill = 1) : player_(player), pilot_(seed, skill) {}
    void attach(World& world) { world_ = &world; }
    bool handedBack() const { return handedBack_; }
    InputState poll() override;

  private:
    Input& player_;
    Autopilot pilot_;
    World* world_ = nullptr;
    bool handedBack_ = false;
    bool seen_ = false;
    double lastX_ = 0, lastY_ = 0;
};

} // namespace autopilot
