#pragma once
// Init: the first entity of the program, persisting through every room. Reads the saved
// state, sizes the window, moves on to the title room and saves the settings at every room end.
#include "platform/world.h"

class Init : public Entity {
    EB_KIND(Init)
  public:
    void onCreate() override;
    void onTimer(int n) override;
    void onRoomEnd() override;
    void onDestroy() override;
    void onDraw(Draw&) override {}
    // Display sizing, shared by timers 0 and 1.
    void displaySizing();
};
