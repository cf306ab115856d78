#include "backends/desktop/letterbox.h"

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

TEST(DesktopLetterbox, WholePixelsOnlyWithBarsAroundThem) {
    struct Case {
        int winW, winH;
        ScreenRect want;
    } cases[] = {
        {384, 640, {0, 0, 384, 640}},      // four times the room, filled
        {1366, 768, {491, 64, 384, 640}},  // fullscreen on a laptop: 4.8 would fit, 4 is shown
        {500, 700, {58, 30, 384, 640}},    // a window dragged a little larger: the same 4x, centred
        {1920, 1080, {672, 60, 576, 960}}, // 6x on a wide display
        {191, 319, {47, 79, 96, 160}},     // just short of 2x: 1x, centred
        {96, 160, {0, 0, 96, 160}},        // the smallest window: the room itself
        {48, 160, {0, 40, 48, 80}},        // smaller than the room: shrunk, keeping its shape
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWholePixels(c.winW, c.winH, 96, 160), c.want) << c.winW << "x" << c.winH;
}

TEST(DesktopLetterbox, WindowMultipleFitsTheUsableAreaWithItsFrame) {
    struct Case {
        int usableW, usableH, frameW, frameH, most, want;
    } cases[] = {
        {1366, 768, 2, 25, 6, 4},  // laptop under a window manager: 4x (640 + 25 <= 768)
        {1366, 768, 0, 0, 6, 4},   // 768 / 160 = 4.8
        {1366, 640, 0, 0, 6, 4},   // exactly 4x tall
        {1366, 640, 0, 1, 6, 3},   // a one-pixel frame pushes it down to 3x
        {3840, 2160, 2, 25, 6, 6}, // a 4K display: never more than six
        {3840, 2160, 2, 25, 2, 2}, // the player asked for 2x
        {800, 100, 0, 0, 6, 1},    // a display too small for even one room: one room all the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittingMultiple(c.usableW, c.usableH, c.frameW, c.frameH, 96, 160, c.most), c.want)
            << c.usableW << "x" << c.usableH << " frame " << c.frameW << "x" << c.frameH;
}
