/*
 * Draws the menus' text labels, with labelStyle filling in the font, colour, alignment and scale
 * that differ between them. The text is read at draw time, from myString or, for the balance, from
 * the globals, so a changed value shows at the next draw without any notice to the label.
 */
#include "screens/labels.h"

#include "engine/world.h"
#include "game/globals.h"
#include "screens/ui_button.h"

EB_REGISTER_KIND(UiText);
EB_REGISTER_KIND(NameLabel);
EB_REGISTER_KIND(DescriptionLabel);
EB_REGISTER_KIND(CurrencyLabel);
EB_REGISTER_KIND(TitleLogo);

namespace {
TextStyle labelStyle(const char* font, Color color, HAlign h, VAlign v, double scale) {
    TextStyle s;
    s.font = font;
    s.color = color;
    s.halign = h;
    s.valign = v;
    s.scale = scale;
    return s;
}
} // namespace

void UiText::onDraw(Draw& d) {
    d.text(x, y + 1, myString, labelStyle("fnt_cyber", kWhite, HAlign::Center, VAlign::Middle, 0.5));
}

void NameLabel::onDraw(Draw& d) {
    d.text(x, y + 1, myString, labelStyle("fnt_cyber", kWhite, HAlign::Left, VAlign::Bottom, 0.5));
}

void DescriptionLabel::onDraw(Draw& d) {
    TextStyle s = labelStyle("fnt_teeny", Color::hex(0xC0C0C0), HAlign::Left, VAlign::Top, 1);
    // The wrap is 4 short of the room's width: a label at x = 2 keeps a margin of 2 on both sides.
    s.wrapWidth = world().roomWidth() - 4;
    d.text(x, y + 1, myString, s);
}

void CurrencyLabel::onDraw(Draw& d) {
    TextStyle s = labelStyle("fnt_teeny", kWhite, HAlign::Left, VAlign::Bottom, 1);
    s.blend = kWhite;
    s.alpha = 1;
    d.text(x, y + 10, "[spr_currency]" + wholeNumber(globals(*this).currency), s);
}
