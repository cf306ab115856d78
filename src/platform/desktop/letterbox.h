#pragma once
// Where the render surface lands in the window: stretched as large as fits, keeping its
// proportions, centred, with black bars on the two remaining sides.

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
