// Text layout, drawing text, and the outlined font.
#include "engine/text.h"
#include "engine/world.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Every printable glyph is a 3x5 block advancing 4 px, on lines 6 px high; "g" hangs 1 px.
Font blockFont(std::string name = "fnt_test") {
    Font f;
    f.name = std::move(name);
    f.lineHeight = 6;
    f.image.width = 3;
    f.image.height = 5;
    f.image.rgba.assign(3 * 5 * 4, 255);
    for (int i = 0; i < 95; ++i) f.glyphs[i] = Glyph{0, 0, 3, 5, 0, 0, 4};
    f.glyphs[' ' - 32] = Glyph{0, 0, 0, 0, 0, 0, 4};
    f.glyphs['g' - 32].yOffset = 1;
    return f;
}

struct TextWorld : EngineWorld {
    TextWorld() {
        assets.addFont(blockFont());
        assets.addSprite(boxSprite("spr_coin", 6, 4, 3, 2));
        style.font = "fnt_test";
    }
    TextLayout layout(std::string_view s, double x = 0, double y = 0) {
        return layoutText(assets, s, style, x, y);
    }
    TextStyle style;
};

TEST(TextLayout, AlignmentAndScale) {
    struct Case {
        HAlign h;
        VAlign v;
        double scale;
        double firstX, firstY;
    };
    // "ab" is 8 px wide and 6 px high, laid out at (20, 30).
    for (const Case c :
         {Case{HAlign::Left, VAlign::Top, 1, 20, 30}, Case{HAlign::Center, VAlign::Middle, 1, 16, 27},
          Case{HAlign::Right, VAlign::Bottom, 1, 12, 24}, Case{HAlign::Center, VAlign::Top, 2, 12, 30},
          Case{HAlign::Right, VAlign::Middle, 2, 4, 24}}) {
        TextWorld w;
        w.style.halign = c.h;
        w.style.valign = c.v;
        w.style.scale = c.scale;
        const TextLayout l = w.layout("ab", 20, 30);
        ASSERT_EQ(l.pieces.size(), 2u);
        EXPECT_EQ(l.pieces[0].x, c.firstX) << c.scale;
        EXPECT_EQ(l.pieces[0].y, c.firstY) << c.scale;
        EXPECT_EQ(l.pieces[1].x - l.pieces[0].x, 4 * c.scale);
        EXPECT_EQ(l.width, 8 * c.scale);
        EXPECT_EQ(l.height, 6 * c.scale);
    }
}

TEST(TextLayout, LinesWrapAndGlyphOffsets) {
    TextWorld w;
    TextLayout l = w.layout("ab\ng");
    EXPECT_EQ(l.lineWidths, (std::vector<double>{8, 4}));
    EXPECT_EQ(l.pieces[2].y, 7); // second line at 6, "g" hangs 1 below it
    w.style.wrapWidth = 20;
    l = w.layout("aa bb cc dddddd e");
    // "aa bb" is exactly 20 wide; the spaces at each break go; a long word stands alone.
    EXPECT_EQ(l.lineWidths, (std::vector<double>{20, 8, 24, 4}));
    EXPECT_EQ(l.height, 24);
    w.style.halign = HAlign::Center;
    l = w.layout("aa bb cc", 50);
    EXPECT_EQ(l.pieces.back().x, 50); // "cc" centred on its own line: 46 and 50
}

TEST(TextLayout, SpriteTagsTakeTheirWidthAndUnknownTagsStayText) {
    TextWorld w;
    TextLayout l = w.layout("a[spr_coin]b");
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[1].sprite, w.assets.sprite("spr_coin"));
    EXPECT_EQ(l.pieces[1].x, 4);
    EXPECT_EQ(l.pieces[1].y, 1); // 4 px high, centred on the 6 px line
    EXPECT_EQ(l.pieces[2].x, 10);
    l = w.layout("[nope]");
    EXPECT_EQ(l.pieces.size(), 6u);
    EXPECT_EQ(l.pieces[0].ch, '[');
    l = w.layout("[spr_coin");
    EXPECT_EQ(l.pieces.size(), 9u);
}

TEST(TextDraw, GlyphsAndInlineSpritesReachTheRenderer) {
    TextWorld w;
    w.style.color = Color::hex(0x808080);
    w.style.blend = Color::hex(0xFF0000);
    w.style.alpha = 0.5;
    w.world.viewX = 1;
    w.world.draw().text(10, 20, "a[spr_coin]", w.style);
    ASSERT_EQ(w.renderer.calls.size(), 2u);
    EXPECT_EQ(w.renderer.calls[0].what, "glyph");
    EXPECT_EQ(w.renderer.calls[0].x, 9);
    EXPECT_EQ(w.renderer.calls[0].color, Color::hex(0x800000));
    EXPECT_EQ(w.renderer.calls[0].alpha, 0.5);
    EXPECT_EQ(w.renderer.calls[1].what, "sprite:spr_coin");
    EXPECT_EQ(w.renderer.calls[1].x, 10 + 4 + 3 - 1); // the sprite's origin from the piece's corner
    EXPECT_EQ(w.renderer.calls[1].y, 20 + 1 + 2);
    EXPECT_EQ(w.renderer.sprites[0].blend, Color::hex(0xFF0000));
    w.style.alpha = -0.1;
    w.world.draw().text(10, 20, "a", w.style);
    EXPECT_EQ(w.renderer.calls.size(), 2u);
}

TEST(TextFont, OutlinedCopyRingsEachGlyphInBlack) {
    Font f = blockFont("fnt_src");
    // One glyph of a single opaque pixel, the rest empty.
    f.image.width = 2, f.image.height = 1;
    f.image.rgba = {255, 255, 255, 255, 255, 255, 255, 0};
    for (auto& g : f.glyphs) g = Glyph{0, 0, 0, 0, 0, 0, 4};
    f.glyphs['x' - 32] = Glyph{0, 0, 1, 1, 2, 3, 5};
    const Font out = deriveOutlinedFont(f, "fnt_src2");
    EXPECT_EQ(out.name, "fnt_src2");
    EXPECT_EQ(out.lineHeight, f.lineHeight);
    const Glyph& g = *out.glyph('x');
    EXPECT_EQ(g.w, 3);
    EXPECT_EQ(g.h, 3);
    EXPECT_EQ(g.xOffset, 1);
    EXPECT_EQ(g.yOffset, 2);
    EXPECT_EQ(g.advance, 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = &out.image.rgba[std::size_t(((g.y + y) * out.image.width + g.x + x) * 4)];
            const bool centre = x == 1 && y == 1;
            EXPECT_EQ(p[3], 255) << x << "," << y; // all eight neighbours, corners too
            EXPECT_EQ(p[0], centre ? 255 : 0) << x << "," << y;
        }
    EXPECT_EQ(out.glyph(' ')->w, 0);
}

} // namespace
