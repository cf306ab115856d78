/*
 * Start-up runs from creation through a five-step timer, which sizes the display and enters the
 * next room. The entity then persists, so menus can arm its refresh timer and each room end saves.
 * Sizing reads the Globals that creation loaded, so loading comes first.
 */
#include "startup/init.h"

#include "engine/save_notice.h"

#include "engine/world.h"
#include "game/globals.h"
#include "startup/saved_state.h"

EB_REGISTER_KIND(Init);

namespace {
// The level counter and the menus draw in the outlined copy of fnt_cyber.
void deriveOutlinedCyber(World& w) {
    Assets& assets = w.assets();
    if (assets.font("fnt_cyber2")) return; // made already by an earlier world on these assets
    const Font* cyber = assets.font("fnt_cyber");
    if (!cyber) {
        w.log("Font fnt_cyber is missing; fnt_cyber2 not made");
        return;
    }
    assets.addFont(deriveOutlinedFont(*cyber, "fnt_cyber2"));
}
} // namespace

void Init::onCreate() {
    persistent = true;
    showSaveFailures(world());
    deriveOutlinedCyber(world());
    Globals& g = globals(world());
    // Must precede loadPowerups, which leaves the catalogue untouched when the file is absent or
    // unusable.
    g.struct_powerups = PowerupCatalogue::builtIn();
    loadSettings(world());
    loadPowerups(world());
    world().window().setFullscreen(g.fullscreen != 0);
    timers[LeaveStartup] = 5;
}

void Init::displaySizing() {
    World& w = world();
    const Globals& g = globals(w);
    if (g.fullscreen == 0) {
        // Six times the render surface as it stands before this resize.
        w.window().setSize(6 * w.surfaceWidth(), 6 * w.surfaceHeight());
        w.window().center();
    }
    // Loading admits only whole scales from 1 to 4, so the cast loses nothing; at 3, a 200-wide
    // room gets a 600-wide surface.
    const int scale = int(g.pixels);
    w.resizeSurface(w.roomWidth() * scale, w.roomHeight() * scale);
}

void Init::onTimer(int n) {
    switch (n) {
    case LeaveStartup:
        displaySizing();
        timers[CenterWindow] = 20;
        world().gotoNextRoom();
        break;
    case DisplayRefresh:
        displaySizing();
        // Another refresh within these 30 steps restarts the wait.
        timers[CenterWindow] = 30;
        break;
    case CenterWindow:
        world().window().center();
        break;
    default:
        break;
    }
}

// Leaves out pixels, which optionsSave writes.
void Init::onRoomEnd() { saveRoomEnd(world()); }

void Init::onDestroy() {
    world().log("Init object got killed??");
    world().endProgram();
}
