#pragma once
// Where the render surface lands in the window: stretched as large as fits, keeping its
// proportions, centred, with black bars on the two remaining sides.

#include <algorithm>

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(ScreenRect, ScreenRect) = default;
};

inline ScreenRect fitLetterbox(int windowW, int windowH, int surfaceW, int surfaceH) {
    if (windowW <= 0 || windowH <= 0 || surfaceW <= 0 || surfaceH <= 0) return {0, 0, windowW, windowH};
    ScreenRect r;
    // Compare the aspects in integers so a window of exactly the surface's shape is filled.
    if (long(windowW) * surfaceH <= long(windowH) * surfaceW) {
        r.w = windowW;
        r.h = int(long(windowW) * surfaceH / surfaceW);
    } else {
        r.h = windowH;
        r.w = int(long(windowH) * surfaceW / surfaceH);
    }
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

// A window position (pixels) as a position in the room. Outside the picture it goes on
// past the room's edges, so the paddle still follows a pointer in the bars.
struct RoomPoint {
    double x = 0, y = 0;
};
inline RoomPoint windowToRoom(ScreenRect picture, int roomW, int roomH, double wx, double wy) {
    if (picture.w <= 0 || picture.h <= 0) return {wx, wy};
    return {(wx - picture.x) * roomW / picture.w, (wy - picture.y) * roomH / picture.h};
}

// Whole, square pixels: the picture is the largest whole multiple of the room that fits the
// window, centred. A window smaller than the room gets the room's shape scaled down (the one
// case that is not pixel-sharp).
inline ScreenRect fitWholePixels(int windowW, int windowH, int roomW, int roomH) {
    if (windowW <= 0 || windowH <= 0 || roomW <= 0 || roomH <= 0) return {0, 0, windowW, windowH};
    const int k = std::min(windowW / roomW, windowH / roomH);
    if (k < 1) return fitLetterbox(windowW, windowH, roomW, roomH);
    return {(windowW - k * roomW) / 2, (windowH - k * roomH) / 2, k * roomW, k * roomH};
}

// The largest whole multiple of the room, from 1 to `maxMultiple`, whose window with its
// frame (the window manager's title bar and borders) fits the display's usable area.
inline int fittingMultiple(int usableW, int usableH, int frameW, int frameH, int roomW, int roomH,
                           int maxMultiple) {
    if (roomW <= 0 || roomH <= 0) return 1;
    const int k = std::min((usableW - frameW) / roomW, (usableH - frameH) / roomH);
    return std::clamp(k, 1, std::max(1, maxMultiple));
}
