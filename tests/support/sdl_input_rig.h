#pragma once
// What the window's input tests share: a picture that fills a 576x960 window with the 96x160
// room, and key presses pushed into SDL's queue as the keyboard would send them.
#include "backends/desktop/sdl_window.h"

#include <SDL.h>

struct FixedPicture : PictureSource {
    ScreenRect picture() const override { return {0, 0, 576, 960}; }
    int roomWidth() const override { return 96; }
    int roomHeight() const override { return 160; }
};

inline void pushKey(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = k;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
}
