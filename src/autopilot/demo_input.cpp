#include "autopilot/demo_input.h"

#include <cmath>

namespace autopilot {

InputState DemoInput::poll() {
    InputState mine = player_.poll();
    if (handedBack_ || !world_) return mine;
    // The first poll tells where the pointer rests; any move from there is the player's.
    const bool moved =
        seen_ && (std::abs(mine.pointerX - lastX_) > 0.5 || std::abs(mine.pointerY - lastY_) > 0.5);
    seen_ = true;
    lastX_ = mine.pointerX, lastY_ = mine.pointerY;
    if (moved || mine.pressed || mine.buttonHeld) {
        handedBack_ = true;
        return mine;
    }
    InputState s = pilot_.decide(*world_);
    s.escapeHeld = mine.escapeHeld;
    s.backspaceHeld = mine.backspaceHeld;
    s.quitRequested = mine.quitRequested;
    return s;
}

} // namespace autopilot
