// The window's events as the game sees them, pushed into SDL's queue on the dummy driver.
#include "platform/desktop/sdl_window.h"

#include "sdl_dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// A picture six times the 96 by 160 room and without bars, so the input can be tested without a
// real window.
struct FixedPicture : PictureSource {
    ScreenRect picture() const override { return {0, 0, 576, 960}; }
    int roomWidth() const override { return 96; }
    int roomHeight() const override { return 160; }
};

class DesktopInput : public SdlDummyVideo {
  protected:
    // Events left in SDL's queue by an earlier test or by start-up would otherwise turn up in the
    // first poll.
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // SDL copies a pushed event into its queue, so the local one may go out of scope.
    static void button(bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&ev);
    }
    static void key(SDL_Keycode k, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.sym = k;
        SDL_PushEvent(&ev);
    }

    FixedPicture picture;
    // Declared after the picture because it is constructed from it, and members are initialised in
    // order of declaration.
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
    // Both events are waiting when the next poll runs; the release must not wipe out the press,
    // and takes effect one poll later.
    button(false);
    s = input.poll();
    EXPECT_TRUE(s.pressed);
    EXPECT_TRUE(s.buttonHeld);
    EXPECT_FALSE(input.poll().buttonHeld);
}

TEST_F(DesktopInput, LosingFocusLetsGoOfWhatWasHeld) {
    button(true);
    key(SDLK_ESCAPE, true);
    // This poll makes the button and Escape held before the focus goes, so the loss has something
    // to let go of.
    EXPECT_TRUE(input.poll().buttonHeld);
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&ev);
    InputState s = input.poll();
    EXPECT_FALSE(s.buttonHeld);
    // Looking away pauses the game: Escape is held for that one step, and then let go.
    EXPECT_TRUE(s.escapeHeld);
    // No button-up or key-up was pushed; losing the focus alone has to clear both.
    s = input.poll();
    EXPECT_FALSE(s.buttonHeld);
    EXPECT_FALSE(s.escapeHeld);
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

TEST_F(DesktopInput, ClosingTheWindowRequestsQuitAndKeepsIt) {
    EXPECT_FALSE(input.poll().quitRequested);
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    EXPECT_TRUE(input.poll().quitRequested);
    EXPECT_TRUE(input.poll().quitRequested);
    // Asks without polling, and the answer is still yes.
    EXPECT_TRUE(input.quitRequested());
}

} // namespace
