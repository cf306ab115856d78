/*
 * Puts the pause overlay over the game room and takes it away again. onCreate takes the picture,
 * freezes the field and makes the buttons; the Resume button removes this entity, and onDestroy
 * then undoes those steps. Menu leaves the room instead.
 */
#include "screens/pause.h"

#include "engine/world.h"
#include "game/globals.h"
#include "game/screens.h"
#include "screens/frozen_frame.h"
#include "screens/ui_button.h"

EB_REGISTER_KIND(Pause);

void openPause(World& w, double x, double y) { w.create<Pause>(x, y, 50); }

void Pause::onCreate() {
    World& w = world();
    surf_pause = takeFrozenFrame(w);
    // The buttons are made after the freeze, so it does not suspend them.
    freezeAllBut(w, *this);
    makeScreenButton(w, w.roomWidth() / 2.0, w.roomHeight() / 2.0, "Resume", ButtonId::Resume);
    makeScreenButton(w, w.roomWidth() / 2.0, w.roomHeight() / 2.0 + 16, "Menu", ButtonId::Menu);
    playSound(w, "snd_blip", 0.9, 1.1);
}

void Pause::onDestroy() {
    World& w = world();
    // The in-game pause button is suspended now and stays in any case.
    removeUiElements(w, ButtonId::PauseButton);
    // Ends the freeze begun in onCreate; without it the field would stay suspended after Resume.
    w.resumeAll();
    releaseFrozenFrame(w, surf_pause);
}

void Pause::onRoomEnd() { releaseFrozenFrame(world(), surf_pause); }

void Pause::onDraw(Draw& d) {
    World& w = world();
    drawFrozenFrame(w, d, surf_pause);
    d.fillRect(0, 0, w.roomWidth(), w.roomHeight(), kBlack, 0.5);
    TextStyle s;
    s.font = "fnt_cyber";
    s.halign = HAlign::Center;
    s.valign = VAlign::Middle;
    s.scale = 0.5;
    d.text(w.roomWidth() / 2.0, 32, "Paused", s);
}
