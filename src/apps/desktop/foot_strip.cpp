#include "apps/desktop/foot_strip.h"

#include "engine/draw.h"
#include "engine/world.h"

// Opaque, so that a strip in the frame below never shows through.
void drawFootStrip(World& w, Draw& d, const std::string& text) {
    if (text.empty()) return;
    const double x = w.viewX, y = w.viewY + w.roomHeight();
    d.fillRect(x, y - 8, x + w.roomWidth(), y, Color::hex(0x000000), 1);
    TextStyle style;
    style.font = "fnt_teeny";
    style.halign = HAlign::Center;
    style.valign = VAlign::Bottom;
    d.text(x + w.roomWidth() / 2.0, y - 1, text, style);
}
