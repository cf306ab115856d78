/*
 * Carries out a window-mode key press. Between runs the setting changes at once; during one only
 * the window does, and settle() later copies its state into the setting.
 */
#include "apps/desktop/window_mode.h"

#include "engine/world.h"
#include "game/globals.h"
#include "screens/ui_button.h"
#include "startup/saved_state.h"

#include <utility>

void toggleWindowMode(World& w) { switchWindowMode(w); }

void WindowModeKey::press(bool inRun) {
    if (!inRun) {
        settle();
        return toggleWindowMode(world_);
    }
    world_.window().setFullscreen(!world_.window().isFullscreen());
    pending_ = true;
}

void WindowModeKey::settle() {
    if (!std::exchange(pending_, false)) return;
    Globals& g = globals(world_);
    const double on = world_.window().isFullscreen() ? 1 : 0;
    // Two presses in one run cancel out: nothing to refresh or save.
    if (g.fullscreen == on) return;
    g.fullscreen = on;
    armDisplayRefresh(world_, 5);
    optionsSave(world_);
}
