#pragma once
// Suites that need SDL's video without a display: the dummy driver, started once per suite.
#include <SDL.h>
#include <gtest/gtest.h>

class SdlDummyVideo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};
