#pragma once
// The rich-text renderer's layout: strings in a bitmap font with inline sprite tags such as
// "[spr_currency]", alignment, scale and wrap width. Layout is plain code shared by every
// backend, so tests can measure text without a display.
#include "engine/types.h"

#include <string>
#include <string_view>
#include <vector>

class Assets;
struct Font;
struct Sprite;

struct TextStyle {
    std::string font = "fnt_teeny";
    Color color = kWhite; // starting colour of the glyphs
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    double scale = 1;
    double wrapWidth = -1; // in unscaled pixels; -1: no wrapping
    Color blend = kWhite;  // multiplied over the colour (sprites included)
    double alpha = 1;
};

// One placed piece of a laid-out text: a glyph or an inline sprite, in room pixels.
struct TextPiece {
    const Font* font = nullptr; // set for a glyph
    char ch = 0;
    const Sprite* sprite = nullptr; // set for an inline sprite (frame 0)
    double x = 0, y = 0;            // top-left corner, scaled
    double scale = 1;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<double> lineWidths; // unscaled
    double width = 0, height = 0;   // scaled
};

// Lays `text` out aligned on (x, y) as the style says: each line on its own for the
// horizontal alignment, the block of lines for the vertical one. Lines break at '\n' and,
// with a wrap width, between words (the spaces at a break go; a longer word stands alone).
// A sprite tag advances by the sprite's width and sits centred on the line's height; an
// unknown tag is plain text. An unknown font lays out nothing.
TextLayout layoutText(const Assets& assets, std::string_view text, const TextStyle& style, double x = 0,
                      double y = 0);
// The same, kept with the assets until the next call: drawing lays out every label every
// frame, nearly always as it was laid out the frame before.
const TextLayout& layoutTextCached(const Assets& assets, std::string_view text, const TextStyle& style,
                                   double x, double y);
