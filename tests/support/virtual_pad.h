#pragma once
// A gamepad for tests: SDL's own virtual joystick, which the game controller API sees as any
// pad and which needs no device. Call SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) first.
#include <SDL.h>
#include <gtest/gtest.h>

class VirtualPad {
  public:
    ~VirtualPad() { unplug(); }
    // Returns false (with the test failed) when SDL cannot make one.
    bool plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device_, 0) << SDL_GetError();
        if (device_ < 0) return false;
        pad_ = SDL_JoystickOpen(device_);
        EXPECT_NE(pad_, nullptr) << SDL_GetError();
        return pad_ != nullptr;
    }
    void unplug() {
        if (!pad_) return;
        SDL_JoystickClose(pad_);
        pad_ = nullptr;
        SDL_JoystickDetachVirtual(device_);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, double v) { SDL_JoystickSetVirtualAxis(pad_, a, Sint16(v * 32767)); }
    SDL_Joystick* joystick() const { return pad_; }

  private:
    int device_ = -1;
    SDL_Joystick* pad_ = nullptr;
};
