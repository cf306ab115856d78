#include "platform/desktop/letterbox.h"

#include <gtest/gtest.h>

TEST(DesktopLetterbox, FitsTheSurfaceKeepingItsShape) {
    struct Case {
        int winW, winH, surfW, surfH;
        ScreenRect want;
    } cases[] = {
        {576, 960, 96, 160, {0, 0, 576, 960}},      // the window the game makes: filled
        {1920, 1080, 96, 160, {636, 0, 648, 1080}}, // a wide display: bars left and right
        {600, 2000, 96, 160, {0, 500, 600, 1000}},  // a tall one: bars above and below
        {577, 960, 288, 480, {0, 0, 576, 960}},     // one pixel too wide: the spare column is a bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitLetterbox(c.winW, c.winH, c.surfW, c.surfH), c.want) << c.winW << "x" << c.winH;
}

TEST(DesktopLetterbox, PointerMapsThroughStretchAndBars) {
    ScreenRect pic = fitLetterbox(1920, 1080, 288, 480); // fullscreen, pixel scale 3
    RoomPoint centre = windowToRoom(pic, 96, 160, 960, 540);
    EXPECT_DOUBLE_EQ(centre.x, 48);
    EXPECT_DOUBLE_EQ(centre.y, 80);
    RoomPoint corner = windowToRoom(pic, 96, 160, pic.x, 0);
    EXPECT_DOUBLE_EQ(corner.x, 0);
    EXPECT_DOUBLE_EQ(corner.y, 0);
    // In the bar left of the picture the pointer lies beyond the room's left edge.
    EXPECT_LT(windowToRoom(pic, 96, 160, 10, 540).x, 0);
}
