// The buttons of the game room's screens: the pause button, Resume, Menu and Play Again.
#include "screens/game_over.h"
#include "screens/pause.h"
#include "screens/ui_button.h"

#include "engine/world.h"
#include "level/jukebox.h"
#include "level/manager.h"

namespace {

void resume(UiButton& b) {
    World& w = b.world();
    playSelect(w);
    if (Pause* p = w.first<Pause>()) p->remove();
}

void menu(UiButton& b) { // no sound: the room is left at once
    World& w = b.world();
    w.resume<Jukebox>();
    stopSong(w);
    w.gotoRoom("title");
}

void playAgain(UiButton& b) {
    World& w = b.world();
    playSelect(w);
    w.resume<Jukebox>();
    stopSong(w);
    if (GameOver* g = w.first<GameOver>()) g->timers[GameOver::RestartRun] = 1;
}

void pause(UiButton& b) {
    World& w = b.world();
    playSelect(w);
    // The Manager's step runs later in this step, so the overlay opens at once.
    if (Manager* m = w.first<Manager>()) m->forcepause = true;
}

const ButtonKind kKinds[] = {
    {.id = ButtonId::Resume, .name = "Resume", .press = resume},
    {.id = ButtonId::Menu, .name = "Menu", .press = menu},
    {.id = ButtonId::PlayAgain, .name = "Play Again", .press = playAgain},
    // Escape and a pad's Start pause; under the pause overlay the button only waits.
    {.id = ButtonId::PauseButton, .name = "Pause", .press = pause, .focus = false},
};

} // namespace

std::span<const ButtonKind> screenButtonKinds() { return kKinds; }
