/*
 * Captures, draws and frees the still picture behind an overlay, and suspends the field under it.
 * The image id is passed by reference, so drawing can store a replacement in the caller's field.
 */
#include "screens/frozen_frame.h"

#include "engine/world.h"
#include "screens/ui_button.h"
#include "startup/init.h"

ImageId takeFrozenFrame(World& w) { return w.renderer().captureLastFrame(); }

void drawFrozenFrame(World& w, Draw& d, ImageId& image) {
    if (!w.renderer().imageExists(image))
        image = w.renderer().makeEmptyImage(w.surfaceWidth(), w.surfaceHeight());
    d.image(image, 0, 0, w.roomWidth(), w.roomHeight());
}

void releaseFrozenFrame(World& w, ImageId& image) {
    if (image >= 0) w.renderer().freeImage(image);
    // A second release, from onRoomEnd after onDestroy or the reverse, then does nothing.
    image = -1;
}

void freezeAllBut(World& w, const Entity& screen) {
    w.suspendAllExcept(screen);
    w.resume<Init>();
}

void makeScreenButton(World& w, double x, double y, const char* text, int id) {
    UiButton& b = w.create<UiButton>(x, y, 0);
    b.buttonText = text;
    b.button_id = id;
    b.xScale = 3;
    b.yScale = 0.75;
}
