#include "apps/desktop/window_mode.h"

#include "engine/world.h"
#include "game/globals.h"
#include "screens/ui_button.h"
#include "startup/saved_state.h"

#include <utility>

void toggleWindowMode(World& w) {
    UiButton* button = nullptr;
    w.forEach<UiButton>([&](UiButton& b) {
        if (!button && b.button_id == ButtonId::WindowMode) button = &b;
    });
    if (button && (button->buttonText == "Full" || button->buttonText == "Window")) {
        // Its own press: the label, the save and the refresh stay its business. Between
        // steps its gate is always open again.
        button->onPointerPress();
        return;
    }
    Globals& g = globals(w);
    const bool on = g.fullscreen == 0;
    g.fullscreen = on ? 1 : 0;
    w.window().setFullscreen(on);
    armDisplayRefresh(w, 5);
    playSelect(w);
    optionsSave(w);
}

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
    if (g.fullscreen == on) return;
    g.fullscreen = on;
    armDisplayRefresh(world_, 5);
    optionsSave(world_);
}
