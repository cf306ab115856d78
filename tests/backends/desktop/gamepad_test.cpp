// Gamepads through SDL's own virtual joystick, seen by the game controller API as any pad
// would be: plugged in, steering, pressing, pausing and going back, unplugged.
#include "backends/desktop/sdl_window.h"

#include "backends/desktop/letterbox.h"
#include "engine/interfaces.h"
#include "engine/virtual_pointer.h"
#include "support/sdl_dummy_video.h"
#include "support/sdl_input_rig.h"
#include "support/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

struct PlayThenMenu : MenuTargets {
    bool play = true;
    bool steering() const override { return play; }
    std::vector<MenuTarget> targets() const override { return {{48, 80}, {48, 96}, {48, 128, true}}; }
};

class DesktopGamepad : public SdlDummyVideo {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input.setMenuTargets(&shown);
    }
    void TearDown() override {
        unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void plug() { ASSERT_TRUE(pad.plug()); }
    void unplug() { pad.unplug(); }
    void button(SDL_GameControllerButton b, bool down) { pad.button(b, down); }
    void stick(double x) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, x); }
    // Polls one step; the virtual pad's changes reach SDL's queue as it pumps events.
    InputState step() {
        SDL_JoystickUpdate();
        return input.poll();
    }

    FixedPicture picture;
    PlayThenMenu shown;
    SdlInput input{picture};
    VirtualPad pad;
};

TEST_F(DesktopGamepad, PlugInSteerPressPauseUnplug) {
    step();
    EXPECT_EQ(input.gamepads(), 0);
    plug();
    step();
    ASSERT_EQ(input.gamepads(), 1);

    // The d-pad steers at top speed; the stick in proportion, past its dead zone.
    const double x0 = step().pointerX;
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_DOUBLE_EQ(step().pointerX, x0 + 6);
    EXPECT_DOUBLE_EQ(step().pointerX, x0 + 12);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_DOUBLE_EQ(step().pointerX, x0 + 12);
    stick(0.2); // inside the dead zone: no drift
    EXPECT_DOUBLE_EQ(step().pointerX, x0 + 12);
    stick(-1);
    EXPECT_NEAR(step().pointerX, x0 + 6, 0.01);
    stick(-0.625); // halfway between the dead zone and the end
    EXPECT_NEAR(step().pointerX, x0 + 3, 0.01);
    stick(0);

    // South is the primary button; Start pauses as Escape does.
    button(SDL_CONTROLLER_BUTTON_A, true);
    InputState s = step();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    EXPECT_TRUE(step().buttonHeld);
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(step().buttonHeld);
    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(step().escapeHeld);
    button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_FALSE(step().escapeHeld);

    unplug();
    step();
    EXPECT_EQ(input.gamepads(), 0);
}

TEST_F(DesktopGamepad, DpadMovesTheMenuFocusSouthPressesEastGoesBack) {
    shown.play = false;
    plug();
    step();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    InputState s = step();
    EXPECT_DOUBLE_EQ(s.pointerX, 48);
    EXPECT_DOUBLE_EQ(s.pointerY, 80);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    step();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_DOUBLE_EQ(step().pointerY, 96);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    s = step();
    EXPECT_TRUE(s.pressed);
    EXPECT_DOUBLE_EQ(s.pointerY, 96);
    button(SDL_CONTROLLER_BUTTON_A, false);
    step();
    // A push of the stick moves the focus once, however long it is held.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    EXPECT_DOUBLE_EQ(step().pointerY, 80);
    EXPECT_DOUBLE_EQ(step().pointerY, 80);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    step();
    button(SDL_CONTROLLER_BUTTON_B, true);
    s = step();
    EXPECT_TRUE(s.pressed);
    EXPECT_DOUBLE_EQ(s.pointerY, 128);
    EXPECT_FALSE(s.escapeHeld); // east goes back; it does not pause
}

} // namespace
