// The buttons of the game room's screens: the pause button, Resume, Menu and Play Again.
#include "screens/game_over.h"
#include "screens/pause.h"
#include "screens/ui_button.h"

#include "engine/world.h"
#include "level/jukebox.h"
#include "level/manager.h"

void UiButton::pressScreen() {
    World& w = world();
    switch (button_id) {
    case ButtonId::Resume:
        playSelect(w);
        if (Pause* p = w.first<Pause>()) p->remove();
        break;
    case ButtonId::Menu: // no sound: the room is left at once
        w.resume<Jukebox>();
        stopSong(w);
        w.gotoRoom("title");
        break;
    case ButtonId::PlayAgain:
        playSelect(w);
        w.resume<Jukebox>();
        stopSong(w);
        if (GameOver* g = w.first<GameOver>()) g->timers[GameOver::RestartRun] = 1;
        break;
    case ButtonId::PauseButton:
        playSelect(w);
        // The Manager's step runs later in this step, so the overlay opens at once.
        if (Manager* m = w.first<Manager>()) m->forcepause = true;
        break;
    default:
        break;
    }
}
