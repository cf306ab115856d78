#pragma once
// What the keys' and pads' virtual pointer may focus: the buttons the game shows now.
#include "engine/virtual_pointer.h"

#include <string>

class World;

class WorldMenuTargets : public MenuTargets {
  public:
    explicit WorldMenuTargets(World& world) : world_(world) {}
    // While a paddle is in play the keys steer; otherwise they move between buttons.
    bool steering() const override;
    // Every active, visible button whose centre is in the room (a page slid aside is not) that
    // the focus may stand on (not the in-game pause button).
    std::vector<MenuTarget> targets() const override;

  private:
    World& world_;
};

// What the player calls the button shown lit now (in its hover look: under the mouse, or the
// keys' focus); empty when none is.
std::string litButtonName(World& world);
