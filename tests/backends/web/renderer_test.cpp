// The browser's renderer, drawn and read back in the page: every drawing operation the game
// uses lands on the pixels it should, in the colours it should.
#include "backends/web/web_backends.h"
#include "engine/assets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
std::uint32_t eb_test_pixel(int x, int y); // 0xRRGGBBAA of the surface being drawn
// Called once, at the end of main, with the number of failed checks and the text of all of them.
void eb_test_done(int failures, const char* report);
}

namespace {
// Shared by all the checks below: a failed one adds to the count, and the report gathers their
// lines until main hands both over.
int failures = 0;
std::string report;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhiteRgb{255, 255, 255},
    kYellow{255, 255, 0}, kBlackRgb{0, 0, 0};

// Each channel within `slack` (alpha blending rounds).
void expectPixel(const char* what, int x, int y, Rgb want, int slack = 0) {
    // The lowest byte, alpha, is left out of the comparison; only the three colour channels count.
    const std::uint32_t p = eb_test_pixel(x, y);
    const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
    const bool ok =
        std::abs(r - want.r) <= slack && std::abs(g - want.g) <= slack && std::abs(b - want.b) <= slack;
    char line[200];
    std::snprintf(line, sizeof line, "%s %s: (%d, %d) is %d,%d,%d, wanted %d,%d,%d\n", ok ? "ok" : "FAILED",
                  what, x, y, r, g, b, want.r, want.g, want.b);
    // Passed checks are reported too, so the text shows how far the run got.
    report += line;
    if (!ok) ++failures;
}

// Builds an opaque image from pixels listed row by row from the top. The list must hold w * h
// colours, as nothing here checks its length.
Image image(int w, int h, std::initializer_list<Rgb> pixels) {
    Image im;
    im.width = w;
    im.height = h;
    for (const Rgb& c : pixels)
        im.rgba.insert(im.rgba.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
    return im;
}

// Two 2x2 frames side by side: red green / blue white, then all yellow.
Sprite fixtureSprite() {
    Sprite s;
    s.name = "fixture";
    s.width = 2;
    s.height = 2;
    s.frames = 2;
    // The rows run across both frames: red, green, yellow, yellow on top, then blue, white,
    // yellow, yellow.
    s.sheet = image(4, 2, {kRed, kGreen, kYellow, kYellow, kBlue, kWhiteRgb, kYellow, kYellow});
    return s;
}

// The draw keeps a pointer to the sprite, so the sprite must outlive it; main holds the fixture
// for the whole run.
SpriteDraw at(const Sprite& s, double x, double y) {
    SpriteDraw d;
    d.sprite = &s;
    d.x = x;
    d.y = y;
    return d;
}

// Draws the sprite unscaled, where one sprite pixel covers one surface pixel, and checks all four
// corners for swapped rows or columns.
void frames(WebRenderer& r, const Sprite& s) {
    r.beginFrame(96, 160);
    r.drawSprite(at(s, 10, 10));
    expectPixel("frame 0, top left", 10, 10, kRed);
    expectPixel("frame 0, top right", 11, 10, kGreen);
    expectPixel("frame 0, bottom left", 10, 11, kBlue);
    expectPixel("frame 0, bottom right", 11, 11, kWhiteRgb);
    expectPixel("nothing beside the sprite", 12, 10, kBlackRgb);
    // With two frames, 1, -1 and 3 all mean the second. The -1 matters because % in C++ leaves it
    // negative. At the pixel checked the first frame is white, so yellow tells them apart.
    for (int frame : {1, -1, 3}) {
        SpriteDraw d = at(s, 20, 10);
        d.frame = frame;
        r.drawSprite(d);
        expectPixel(("frame " + std::to_string(frame) + " wraps to the second").c_str(), 21, 11, kYellow);
    }
    r.endFrame();
}

// Each variant has its own spot, so none paints over another. The coordinates follow from the
// origin being the sprite's top left corner: a mirrored sprite at x = 30 covers pixels 28 and 29,
// with its first column on 29.
void transforms(WebRenderer& r, const Sprite& s) {
    r.beginFrame(96, 160);
    SpriteDraw mirrored = at(s, 30, 10);
    mirrored.xScale = -1;
    r.drawSprite(mirrored); // mirrored about its origin: to the left of x = 30
    expectPixel("mirrored: red at the origin's side", 29, 10, kRed);
    expectPixel("mirrored: green further left", 28, 10, kGreen);
    SpriteDraw flipped = at(s, 40, 10);
    flipped.yScale = -1;
    r.drawSprite(flipped);
    expectPixel("flipped: blue above red", 40, 8, kBlue);
    expectPixel("flipped: red just above the origin", 40, 9, kRed);
    SpriteDraw turned = at(s, 50, 20);
    turned.angle = 90; // counterclockwise: the sprite's right points up
    r.drawSprite(turned);
    expectPixel("turned: red", 50, 19, kRed);
    expectPixel("turned: green above it", 50, 18, kGreen);
    expectPixel("turned: blue to its right", 51, 19, kBlue);
    SpriteDraw big = at(s, 60, 10);
    // Red now covers x 60 to 62 and y 10 to 11, so green starts at x = 63 and blue at y = 12.
    big.xScale = 3;
    big.yScale = 2;
    r.drawSprite(big);
    expectPixel("scaled: red 3 wide", 62, 11, kRed);
    expectPixel("scaled: green after it", 63, 10, kGreen);
    expectPixel("scaled: blue 2 down", 60, 12, kBlue);
    r.endFrame();
}

void colours(WebRenderer& r, const Sprite& s) {
    r.beginFrame(96, 160);
    SpriteDraw tinted = at(s, 10, 30);
    // A tint multiplies each channel: white becomes the tint itself, and red (255, 0, 0) keeps
    // only the tint's red, 128.
    tinted.blend = Color{128, 64, 255};
    r.drawSprite(tinted);
    expectPixel("tinted: white takes the tint", 11, 31, {128, 64, 255});
    expectPixel("tinted: red times the tint", 10, 30, {128, 0, 0});
    SpriteDraw flat = at(s, 20, 30);
    // Flat drawing replaces the colour instead of multiplying it, so red and white pixels come out
    // the same.
    flat.flat = true;
    flat.blend = Color{10, 200, 30};
    r.drawSprite(flat);
    expectPixel("flat: red in the flat colour", 20, 30, {10, 200, 30});
    expectPixel("flat: white in the flat colour", 21, 31, {10, 200, 30});
    SpriteDraw faint = at(s, 30, 30);
    // Half of 255 is 127.5, which may round either way, hence the slack.
    faint.alpha = 0.5;
    r.drawSprite(faint);
    expectPixel("half alpha over black", 30, 30, {128, 0, 0}, 2);
    r.fillRect(40, 30, 44, 34, Color{255, 0, 0}, 1);
    r.setBlendMode(BlendMode::Additive);
    // The rectangles share x 42 and 43, where red and green add up to yellow; 40 shows red alone
    // and 45 green alone.
    r.fillRect(42, 30, 46, 34, Color{0, 255, 0}, 1);
    // Blending stays as set until changed, so it goes back to normal before the next rectangle.
    r.setBlendMode(BlendMode::Normal);
    expectPixel("red alone", 40, 30, kRed);
    expectPixel("red plus green adds up", 42, 30, kYellow);
    expectPixel("green alone", 45, 33, kGreen);
    r.fillRect(54, 34, 50, 30, Color{0, 0, 255}, 1); // corners in either order
    expectPixel("rectangle inside", 50, 30, kBlue);
    expectPixel("rectangle's far corner", 53, 33, kBlue);
    expectPixel("rectangle's right edge excluded", 54, 32, kBlackRgb);
    r.endFrame();
}

void shapes(WebRenderer& r) {
    r.beginFrame(96, 160);
    // The centre is in the middle of pixel 50, so the ring's right side is at 60.5, the middle of
    // pixel 60. The slack of 40 allows for smoothed edges.
    r.circleOutline(50.5, 80.5, 10, kWhite, 1); // one pixel wide, on pixel 60 and pixel row 70
    expectPixel("ring at its radius", 60, 80, kWhiteRgb, 40);
    expectPixel("ring at its top", 50, 70, kWhiteRgb, 40);
    expectPixel("ring's middle empty", 50, 80, kBlackRgb);
    expectPixel("nothing just inside the ring", 58, 80, kBlackRgb);
    expectPixel("nothing well outside the ring", 63, 80, kBlackRgb);
    // At y = 100.5 a line of width 1 covers exactly row 100.
    r.line(10, 100.5, 30, 100.5, 1, Color{0, 255, 0}, 1);
    expectPixel("line along its length", 20, 100, kGreen, 40);
    expectPixel("nothing beside the line", 20, 103, kBlackRgb);
    r.endFrame();
}

void glyphs(WebRenderer& r) {
    Font font;
    font.name = "fixture";
    font.image = image(2, 1, {kWhiteRgb, kRed});
    r.beginFrame(96, 160);
    // Takes the white cell, which a tint turns into the tint's own colour. At scale 2 it covers x
    // 10 to 11 and y 120 to 121.
    r.drawGlyph(font, 0, 0, 1, 1, 10, 120, 2, Color{0, 128, 255}, 1);
    expectPixel("glyph in its colour, scaled", 11, 121, {0, 128, 255});
    expectPixel("glyph cut to its cell", 12, 120, kBlackRgb);
    r.endFrame();
}

void captured(WebRenderer& r) {
    r.beginFrame(96, 160);
    r.fillRect(0, 0, 48, 160, Color{255, 0, 0}, 1);
    r.endFrame();
    r.beginFrame(96, 160);
    // Taken after the second beginFrame, so it must hold the finished frame with the red left
    // half, not the new one.
    const ImageId id = r.captureLastFrame();
    if (!r.imageExists(id)) {
        report += "FAILED: the captured frame is not there\n";
        ++failures;
    }
    // The edge between red and black moves from x = 48 to 24, so 20 falls in the red half and 30
    // in the black.
    r.drawImageStretched(id, 0, 0, 48, 80); // the last frame at half size
    expectPixel("captured: its red half, shrunk", 20, 40, kRed);
    expectPixel("captured: its black half, shrunk", 30, 40, kBlackRgb);
    expectPixel("nothing past the stretched image", 60, 40, kBlackRgb);
    r.freeImage(id);
    if (r.imageExists(id)) {
        report += "FAILED: a freed image is still there\n";
        ++failures;
    }
    r.endFrame();
}

// Drawing stays in room units while expectPixel reads surface pixels. At twice the size the sprite
// at 10, 10 starts at pixel 20, 20, with red on 20 to 21 and green from 22.
void surfaceScale(WebRenderer& r, const Sprite& s) {
    r.setSurfaceSize(192, 320);
    r.beginFrame(96, 160);
    r.drawSprite(at(s, 10, 10));
    expectPixel("twice the room: red 2x2", 21, 21, kRed);
    expectPixel("twice the room: green after it", 22, 20, kGreen);
    r.fillRect(40, 40, 41, 41, Color{0, 0, 255}, 1);
    expectPixel("twice the room: a one-pixel rectangle is 2x2", 81, 81, kBlue);
    expectPixel("twice the room: and no more", 82, 81, kBlackRgb);
    r.endFrame();
    // Puts back the size that the other checks count on, where a room unit is one pixel.
    r.setSurfaceSize(96, 160);
}
} // namespace

int main() {
    WebRenderer r;
    const Sprite s = fixtureSprite();
    frames(r, s);
    transforms(r, s);
    colours(r, s);
    shapes(r);
    glyphs(r);
    captured(r);
    surfaceScale(r, s);
    std::printf("%s", report.c_str());
    // The outcome travels only through this call; main returns 0 whether or not checks failed.
    eb_test_done(failures, report.c_str());
    return 0;
}
