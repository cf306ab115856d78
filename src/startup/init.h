#pragma once
// Init: the first entity of the program, persisting through every room. Reads the saved
// state, sizes the window, moves on to the title room and saves the settings at every room end.
#include "engine/entity.h"

class Init : public Entity {
    EB_KIND(Init)
  public:
    // Timer slots.
    enum Timer : int {
        LeaveStartup = 0,   // size the display, then go on to the title room
        DisplayRefresh = 1, // size the display again, armed by the options
        CenterWindow = 2,   // centre the window once the resize has settled
    };

    void onCreate() override;
    void onTimer(int n) override;
    void onRoomEnd() override;
    void onDestroy() override;
    void onDraw(Draw&) override {}
    // Display sizing, shared by the start-up and the refresh timers.
    void displaySizing();
};
