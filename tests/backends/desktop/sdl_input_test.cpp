// The window's events as the game sees them, pushed into SDL's queue on the dummy driver.
#include "backends/desktop/sdl_window.h"

#include "backends/desktop/letterbox.h"
#include "engine/interfaces.h"
#include "engine/virtual_pointer.h"
#include "support/sdl_dummy_video.h"
#include "support/sdl_input_rig.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class DesktopInput : public SdlDummyVideo {
  protected:
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    static void button(bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&ev);
    }
    static void key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) { pushKey(k, down, mod); }
    static void tap(SDL_Keycode k, Uint16 mod = KMOD_NONE) { key(k, true, mod), key(k, false, mod); }
    static void windowEvent(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    }
    static void mouseMoved() {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&ev);
    }

    FixedPicture picture;
    SdlInput input{picture};
};

TEST_F(DesktopInput, PressCountsInItsStepOnlyWhileHoldLasts) {
    button(true);
    InputState s = input.poll();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    s = input.poll();
    EXPECT_FALSE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    button(false);
    s = input.poll();
    EXPECT_FALSE(s.buttonHeld);
    // A click quicker than a step is still a press, held for that step.
    button(true);
    button(false);
    s = input.poll();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    EXPECT_FALSE(input.poll().buttonHeld);
}

TEST_F(DesktopInput, LosingFocusLetsGoOfWhatWasHeld) {
    button(true);
    key(SDLK_ESCAPE, true);
    EXPECT_TRUE(input.poll().buttonHeld);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    InputState s = input.poll();
    EXPECT_FALSE(s.buttonHeld);
    // Looking away pauses the game: Escape is held for that one step, and then let go.
    EXPECT_TRUE(s.escapeHeld);
    s = input.poll();
    EXPECT_FALSE(s.buttonHeld);
    EXPECT_FALSE(s.escapeHeld);
    // Minimising does the same.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(input.poll().escapeHeld);
    EXPECT_FALSE(input.poll().escapeHeld);
}

TEST_F(DesktopInput, EscapeAndBackspaceHeldIncludingATapBetweenSteps) {
    key(SDLK_ESCAPE, true);
    InputState s = input.poll();
    EXPECT_TRUE(s.escapeHeld);
    EXPECT_FALSE(s.backspaceHeld);
    EXPECT_TRUE(input.poll().escapeHeld);
    key(SDLK_ESCAPE, false);
    EXPECT_FALSE(input.poll().escapeHeld);
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, false);
    EXPECT_TRUE(input.poll().backspaceHeld);
    EXPECT_FALSE(input.poll().backspaceHeld);
}

// The steps that ran late after a wait for input take none of it: held, a poll leaves the
// events for the first poll that is not. A wait ends when an event comes, which that poll takes.
TEST_F(DesktopInput, HeldPollsLeaveEventsForTheNextAndAWaitEndsWithOne) {
    button(true);
    input.holdEvents(true);
    EXPECT_FALSE(input.poll().pressed);
    EXPECT_FALSE(input.poll().buttonHeld);
    input.holdEvents(false);
    EXPECT_TRUE(input.poll().pressed);
    button(false);
    input.poll();
    // Nor do they see the mouse move: it is where the last poll not held found it.
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 576, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_WarpMouseInWindow(window, 60, 120);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, 10);
    SDL_WarpMouseInWindow(window, 120, 240);
    input.holdEvents(true);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, 10);
    input.holdEvents(false);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, 20);
    SDL_DestroyWindow(window);

    ASSERT_TRUE(SdlInput::canWaitForEvents()); // no joystick here
    EXPECT_FALSE(SdlInput::waitForEvents(20));
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        button(true);
    });
    EXPECT_TRUE(SdlInput::waitForEvents(10'000));
    later.join();
    EXPECT_TRUE(input.poll().pressed);
    button(false);
    input.poll();
}

TEST_F(DesktopInput, ClosingTheWindowRequestsQuitAndKeepsIt) {
    EXPECT_FALSE(input.poll().quitRequested);
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    EXPECT_TRUE(input.poll().quitRequested);
    EXPECT_TRUE(input.poll().quitRequested);
    EXPECT_TRUE(input.quitRequested());
}

// A title page of two buttons and a Back, for the keys' menu focus.
struct TwoButtons : MenuTargets {
    bool steering() const override { return false; }
    std::vector<MenuTarget> targets() const override { return {{48, 80}, {48, 96}, {48, 128, true}}; }
};

TEST_F(DesktopInput, KeysSteerAVirtualPointerUntilTheMouseMoves) {
    const double mouseX = input.poll().pointerX; // where the mouse is, as a room position
    key(SDLK_RIGHT, true);
    InputState s = input.poll();
    EXPECT_DOUBLE_EQ(s.pointerX, mouseX + 6); // from where the mouse left it, at top speed
    EXPECT_TRUE(input.keysSteer());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, mouseX + 12); // held: every step
    key(SDLK_RIGHT, false);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, mouseX + 12);
    tap(SDLK_d); // a tap within one step still steers that step
    EXPECT_DOUBLE_EQ(input.poll().pointerX, mouseX + 18);
    key(SDLK_a, true);
    key(SDLK_LEFT, true); // two keys for one way are one
    EXPECT_DOUBLE_EQ(input.poll().pointerX, mouseX + 12);
    key(SDLK_a, false);
    EXPECT_DOUBLE_EQ(input.poll().pointerX, mouseX + 6); // the arrow still holds
    key(SDLK_LEFT, false);
    // Space presses and holds the primary button; Enter does the same.
    key(SDLK_SPACE, true);
    s = input.poll();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    s = input.poll();
    EXPECT_FALSE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    key(SDLK_SPACE, false);
    EXPECT_FALSE(input.poll().buttonHeld);
    tap(SDLK_RETURN);
    EXPECT_TRUE(input.poll().pressed);
    // The window moved or resized under a pointer at rest (F11, the window manager) leaves the
    // keys steering, for the few polls its pointer motion takes to come.
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    mouseMoved();
    input.poll();
    mouseMoved();
    input.poll();
    EXPECT_TRUE(input.keysSteer());
    for (int i = 0; i < 3; ++i) input.poll();
    // The mouse moving takes the pointer back, and shows the cursor.
    mouseMoved();
    s = input.poll();
    EXPECT_DOUBLE_EQ(s.pointerX, mouseX);
    EXPECT_FALSE(input.keysSteer());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DesktopInput, FullscreenKeysPressNothing) {
    tap(SDLK_F11);
    InputState s = input.poll();
    EXPECT_FALSE(s.pressed);
    EXPECT_TRUE(input.takeFullscreenToggle());
    EXPECT_FALSE(input.takeFullscreenToggle()); // once per press
    tap(SDLK_RETURN, KMOD_LALT);
    s = input.poll();
    EXPECT_FALSE(s.pressed);
    EXPECT_FALSE(s.buttonHeld);
    EXPECT_TRUE(input.takeFullscreenToggle());
    tap(SDLK_RETURN); // without Alt, Enter is the primary button
    EXPECT_TRUE(input.poll().pressed);
    EXPECT_FALSE(input.takeFullscreenToggle());
}

TEST_F(DesktopInput, MenuKeysMoveTheFocusAndEscapeGoesBack) {
    TwoButtons shown;
    input.setMenuTargets(&shown);
    tap(SDLK_DOWN);
    InputState s = input.poll();
    EXPECT_DOUBLE_EQ(s.pointerX, 48);
    EXPECT_DOUBLE_EQ(s.pointerY, 80);
    tap(SDLK_TAB);
    EXPECT_DOUBLE_EQ(input.poll().pointerY, 96);
    tap(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_DOUBLE_EQ(input.poll().pointerY, 80);
    tap(SDLK_RIGHT);
    EXPECT_DOUBLE_EQ(input.poll().pointerY, 96);
    tap(SDLK_UP);
    EXPECT_DOUBLE_EQ(input.poll().pointerY, 80);
    tap(SDLK_ESCAPE);
    s = input.poll();
    EXPECT_DOUBLE_EQ(s.pointerY, 128);
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.escapeHeld); // the game sees Escape too (it pauses only during play)
    input.setMenuTargets(nullptr);
}

} // namespace
