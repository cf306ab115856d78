#include "screens/tutorial.h"

#include "engine/world.h"
#include "game/globals.h"
#include "startup/saved_state.h"

EB_REGISTER_KIND(Tutorial);

void Tutorial::onCreate() {
    if (!sprite) setSprite("spr_tutorial");
    frameSpeed = 0; // pages turn only on a press
}

void Tutorial::onGlobalPress() {
    World& w = world();
    frame += 1;
    if (frame >= frameCount()) {
        playSound(w, "snd_select", 0.8, 1.2);
        w.gotoRoom("game");
        return;
    }
    // Having seen a page, the player goes straight to play from now on.
    Globals& g = globals(w);
    g.forceTutorial = 0;
    saveSettingsKeys(w, {"forceTutorial"});
    playSound(w, "snd_blip", 0.8, 1.2);
}
