// The SDL renderer drawn into with SDL's software renderer on the dummy video driver, and
// read back pixel by pixel.
#include "backends/desktop/sdl_renderer.h"
#include "backends/desktop/sdl_window.h"
#include "engine/assets.h"

#include "backends/desktop/letterbox.h"
#include "engine/interfaces.h"
#include "engine/types.h"
#include "support/sdl_dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

struct Rgba {
    int r, g, b, a;
    friend bool operator==(Rgba, Rgba) = default;
};
std::ostream& operator<<(std::ostream& o, Rgba c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kNone{0, 0, 0, 255};

// A sprite of `frames` frames of w x h, each pixel given as a colour (alpha 0 where `a` is 0).
Sprite makeSprite(int w, int h, int frames, double ox, double oy, const std::vector<Rgba>& pixels) {
    Sprite s;
    s.name = "spr_test";
    s.width = w, s.height = h, s.frames = frames, s.originX = ox, s.originY = oy;
    s.sheet.width = w * frames, s.sheet.height = h;
    for (Rgba p : pixels)
        s.sheet.rgba.insert(s.sheet.rgba.end(),
                            {std::uint8_t(p.r), std::uint8_t(p.g), std::uint8_t(p.b), std::uint8_t(p.a)});
    return s;
}

class DesktopRenderer : public SdlDummyVideo {
  protected:
    void SetUp() override {
        window = std::make_unique<SdlWindow>("test", 64, 64);
        renderer = std::make_unique<SdlRenderer>(window->handle(), true);
        renderer->setSurfaceSize(16, 16);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    Rgba at(int x, int y) {
        if (frame.empty()) frame = renderer->readLastFrame();
        std::size_t i = std::size_t((y * renderer->surfaceWidth() + x) * 4);
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }
    // Draws one frame of a 16 x 16 room (or a smaller room, for a pixel scale above 1).
    template <class F> void draw(F&& f, int room = 16) {
        renderer->beginFrame(room, room);
        f(*renderer);
        renderer->endFrame();
        frame.clear();
    }
    int lit(Rgba c) {
        int n = 0;
        for (int y = 0; y < renderer->surfaceHeight(); ++y)
            for (int x = 0; x < renderer->surfaceWidth(); ++x) n += at(x, y) == c;
        return n;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::uint8_t> frame;
};

TEST_F(DesktopRenderer, SpriteFrameLandsOnItsOriginAtEveryPixelScale) {
    Sprite s = makeSprite(2, 2, 2, 1, 1, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
    draw([&](Renderer& r) { r.drawSprite({&s, 1, 4, 4}); });
    EXPECT_EQ(at(3, 3), kGreen);
    EXPECT_EQ(at(4, 4), kGreen);
    EXPECT_EQ(lit(kGreen), 4);
    EXPECT_EQ(lit(kRed), 0);

    // Room of 8 on a surface of 16: every room pixel is 2 x 2.
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 4, 4}); }, 8);
    EXPECT_EQ(at(6, 6), kRed);
    EXPECT_EQ(at(9, 9), kRed);
    EXPECT_EQ(lit(kRed), 16);
}

TEST_F(DesktopRenderer, NegativeScaleMirrorsAboutTheOrigin) {
    Sprite s = makeSprite(2, 1, 1, 0, 0, {kRed, kBlue});
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 4, 4, -1, 1}); });
    EXPECT_EQ(at(3, 4), kRed);
    EXPECT_EQ(at(2, 4), kBlue);
    EXPECT_EQ(at(4, 4), kNone);
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 4, 4, 1, -2}); });
    EXPECT_EQ(at(4, 3), kRed);
    EXPECT_EQ(at(5, 2), kBlue);
    EXPECT_EQ(at(4, 4), kNone);
}

TEST_F(DesktopRenderer, AngleTurnsCounterclockwiseOnScreen) {
    // A bar pointing right from its origin, red at its tip.
    Sprite s = makeSprite(3, 1, 1, 0.5, 0.5, {kGreen, kGreen, kRed});
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 8.5, 8.5, 1, 1, 90}); });
    EXPECT_EQ(at(8, 6), kRed); // pointing up
    EXPECT_EQ(at(8, 8), kGreen);
    EXPECT_EQ(lit(kRed), 1);
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 8.5, 8.5, 1, 1, -90}); });
    EXPECT_EQ(at(8, 10), kRed); // pointing down
}

TEST_F(DesktopRenderer, BlendAlphaFlatAndAdditive) {
    constexpr Rgba kWhitePx{255, 255, 255, 255}, kClear{0, 0, 0, 0};
    Sprite s = makeSprite(2, 1, 1, 0, 0, {{200, 100, 50, 255}, kClear});
    Sprite white = makeSprite(1, 1, 1, 0, 0, {kWhitePx});
    draw([&](Renderer& r) {
        SpriteDraw tinted{&white, 0, 1, 1};
        tinted.blend = Color::hex(0xFF0000);
        tinted.alpha = 0.5;
        r.drawSprite(tinted);
        SpriteDraw flat{&s, 0, 4, 4};
        flat.flat = true;
        flat.blend = Color::hex(0x0000FF);
        r.drawSprite(flat);
        // Additive: green over a red rectangle makes yellow.
        r.fillRect(8, 8, 10, 10, Color::hex(0xFF0000), 1);
        r.setBlendMode(BlendMode::Additive);
        r.drawSprite(SpriteDraw{&white, 0, 8, 8, 1, 1, 0, Color::hex(0x00FF00)});
        r.setBlendMode(BlendMode::Normal);
    });
    Rgba half = at(1, 1);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(at(4, 4), kBlue); // the silhouette is wholly the tint
    EXPECT_EQ(at(5, 4), kNone); // its clear pixel stays clear
    EXPECT_EQ(at(8, 8), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(at(9, 9), kRed);
    EXPECT_EQ(lit(kRed), 3);
}

TEST_F(DesktopRenderer, ShapesRectCircleAndWideLine) {
    draw([&](Renderer& r) { r.fillRect(0, 0, 16, 16, Color::hex(0x0000FF), 1); });
    EXPECT_EQ(lit(kBlue), 256); // a full-room rectangle covers the surface exactly

    // A ring one pixel wide: about 2 pi r pixels, none far off the radius.
    draw([&](Renderer& r) { r.circleOutline(8.5, 8.5, 5, Color::hex(0xFF0000), 1); });
    int ring = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (at(x, y).r == 255) {
                ++ring;
                EXPECT_NEAR(std::hypot(x + 0.5 - 8.5, y + 0.5 - 8.5), 5, 1.5) << x << "," << y;
            }
    EXPECT_GT(ring, 20);
    EXPECT_LT(ring, 45);
    EXPECT_EQ(at(8, 8), kNone); // an outline, not a disc

    draw([&](Renderer& r) { r.line(2, 8, 14, 8, 3, Color::hex(0x00FF00), 1); });
    int column = 0;
    for (int y = 0; y < 16; ++y) column += at(8, y) == kGreen;
    EXPECT_EQ(column, 3); // three pixels wide, across the line
    EXPECT_EQ(at(8, 7), kGreen);
    EXPECT_EQ(at(8, 8), kGreen);
    EXPECT_EQ(at(0, 8), kNone); // and no longer than it
}

// Each frame shows its own calls over black and nothing of the frame before, whichever way
// a call is drawn: an opaque sheet is copied as it is, and may stand in for the black.
TEST_F(DesktopRenderer, EachFrameShowsOnlyItsOwnCalls) {
    constexpr Rgba kHidden{0, 0, 255, 0}; // what a see-through pixel would show if copied as it is
    std::vector<Rgba> solid(16 * 16, kRed), holed = solid;
    holed[5 * 16 + 5] = kHidden;
    Sprite full = makeSprite(16, 16, 1, 0, 0, solid), withHole = makeSprite(16, 16, 1, 0, 0, holed);
    Sprite small = makeSprite(4, 4, 1, 0, 0, std::vector<Rgba>(16, kRed));
    auto inBox = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && y >= y0 && x < x1 && y < y1;
    };
    struct Case {
        const char* what;
        bool overGreen; // drawn over a green rectangle, not over black
        std::vector<SpriteDraw> sprites;
        std::function<Rgba(int, int)> want;
    } cases[] = {
        {"an opaque background filling the surface",
         false,
         {{&full, 0, 0, 0}},
         [](int, int) { return kRed; }},
        {"an opaque background leaving a strip",
         false,
         {{&full, 0, 4, 0}},
         [](int x, int) { return x < 4 ? kNone : kRed; }},
        {"an opaque background half a pixel in",
         false,
         {{&full, 0, 0.5, 0.5}},
         [](int, int) { return kRed; }},
        {"a sheet with a see-through pixel",
         true,
         {{&withHole, 0, 0, 0}},
         [](int x, int y) { return x == 5 && y == 5 ? kGreen : kRed; }},
        {"an opaque sheet at half alpha",
         true,
         {{&full, 0, 0, 0, 1, 1, 0, kWhite, 0.5}},
         [](int, int) {
             return Rgba{128, 127, 0, 255};
         }},
        {"copies partly and wholly past the edges",
         false,
         {{&small, 0, -2, -2}, {&small, 0, 15, 13}, {&small, 0, 16, 0}, {&small, 0, 4, -4}},
         [&](int x, int y) { return inBox(x, y, 0, 0, 2, 2) || inBox(x, y, 15, 13, 16, 16) ? kRed : kNone; }},
    };
    for (const Case& c : cases) {
        draw([&](Renderer& r) { r.fillRect(0, 0, 16, 16, Color::hex(0x00FF00), 1); });
        draw([&](Renderer& r) {
            if (c.overGreen) r.fillRect(0, 0, 16, 16, Color::hex(0x00FF00), 1);
            for (const SpriteDraw& d : c.sprites) r.drawSprite(d);
        });
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgba got = at(x, y), want = c.want(x, y);
                ASSERT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && got.b == want.b)
                    << c.what << " at " << x << "," << y << ": " << got << ", not " << want;
            }
    }
}

// A faded ring is blended once where it lies, and leaves nothing behind for the next one:
// the frame after a bigger ring is the one a renderer that never drew it makes.
TEST_F(DesktopRenderer, AFadedRingIsBlendedOnceAndLeavesNothingBehind) {
    auto rings = [](Renderer& r, double x, double radius) {
        r.fillRect(0, 0, 16, 16, Color::hex(0x00FF00), 1);
        r.circleOutline(x, 8, radius, Color::hex(0xFF0000), 0.4);
        r.circleOutline(x, 8, radius / 2, Color::hex(0xFF0000), 0.4); // a second, inside it
    };
    draw([&](Renderer& r) { rings(r, 8, 7); });
    draw([&](Renderer& r) { rings(r, 3, 4); }); // partly past the left edge
    SdlWindow otherWindow("test", 64, 64);
    SdlRenderer fresh(otherWindow.handle(), true);
    fresh.setSurfaceSize(16, 16);
    fresh.beginFrame(16, 16);
    rings(fresh, 3, 4);
    fresh.endFrame();
    ASSERT_EQ(renderer->readLastFrame(), fresh.readLastFrame());
    int ring = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba c = at(x, y);
            if (c == kGreen) continue;
            ++ring;
            EXPECT_NEAR(c.r, 102, 2) << x << "," << y; // 40 % red over green, once
            EXPECT_NEAR(c.g, 153, 2) << x << "," << y;
        }
    EXPECT_GT(ring, 12);
}

TEST_F(DesktopRenderer, GlyphIsCutFromTheFontImageScaledAndColoured) {
    auto font = std::make_unique<Font>();
    font->image.width = 4, font->image.height = 2;
    // Two 2 x 2 cells: the second is solid white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            font->image.rgba.insert(font->image.rgba.end(), {255, 255, 255, std::uint8_t(x >= 2 ? 255 : 0)});
    draw([&](Renderer& r) { r.drawGlyph(*font, 2, 0, 2, 2, 3, 3, 2, Color::hex(0x00FF00), 1); });
    EXPECT_EQ(lit(kGreen), 16);
    EXPECT_EQ(at(3, 3), kGreen);
    EXPECT_EQ(at(6, 6), kGreen);
    EXPECT_EQ(at(7, 7), kNone);
}

TEST_F(DesktopRenderer, CapturedFrameSurvivesUntilTheTargetsAreReset) {
    draw([&](Renderer& r) { r.fillRect(0, 0, 16, 16, Color::hex(0xFF0000), 1); });
    renderer->beginFrame(16, 16);
    ImageId shot = renderer->captureLastFrame(); // taken while the next frame is being drawn
    renderer->fillRect(0, 0, 16, 16, Color::hex(0x00FF00), 1);
    renderer->endFrame();
    ASSERT_TRUE(renderer->imageExists(shot));
    int w = 0, h = 0;
    std::vector<std::uint8_t> px = renderer->readImage(shot, w, h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), kRed);

    // Drawn stretched into half the room, at the pixel scale of the frame.
    draw([&](Renderer& r) { r.drawImageStretched(shot, 0, 0, 4, 8); }, 8);
    EXPECT_EQ(lit(kRed), 8 * 16);

    SDL_Event ev{};
    ev.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&ev);
    EXPECT_FALSE(renderer->imageExists(shot));
    draw([&](Renderer& r) { r.drawImageStretched(shot, 0, 0, 16, 16); });
    EXPECT_EQ(lit(kRed), 0);
    ImageId again = renderer->captureLastFrame();
    EXPECT_TRUE(renderer->imageExists(again));
    EXPECT_FALSE(renderer->imageExists(shot));
    renderer->freeImage(again);
    EXPECT_FALSE(renderer->imageExists(again));
}

TEST_F(DesktopRenderer, AnImageFreedWhileAFrameIsMadeStillShowsInThatFrame) {
    draw([&](Renderer& r) { r.fillRect(0, 0, 16, 16, Color::hex(0x0000FF), 1); });
    ImageId shot = renderer->captureLastFrame();
    draw([&](Renderer& r) {
        r.drawImageStretched(shot, 0, 0, 8, 16);
        r.freeImage(shot); // the frame's calls are drawn at its end
    });
    EXPECT_FALSE(renderer->imageExists(shot));
    EXPECT_EQ(lit(kBlue), 8 * 16);
}

TEST_F(DesktopRenderer, SpritesAreMadeAgainAfterADeviceReset) {
    Sprite s = makeSprite(1, 1, 1, 0, 0, {kRed});
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 2, 2}); });
    ImageId shot = renderer->captureLastFrame();
    SDL_Event ev{};
    ev.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&ev);
    EXPECT_FALSE(renderer->imageExists(shot));
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 2, 2}); });
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(lit(kRed), 1);
}

TEST_F(DesktopRenderer, AStillFrameIsNeitherDrawnNorPresentedAgainButStaysOnTheSurface) {
    Sprite s = makeSprite(1, 1, 1, 0, 0, {kRed});
    auto still = [&](Renderer& r) { r.drawSprite({&s, 0, 2, 2}); };
    draw(still);
    std::uint64_t shown = renderer->framesPresented();
    const std::uint64_t rendered = renderer->framesRendered();
    draw(still);
    draw(still);
    EXPECT_EQ(renderer->framesPresented(), shown);
    EXPECT_EQ(renderer->framesRendered(), rendered);
    EXPECT_EQ(renderer->framesDrawn(), 3u);
    EXPECT_EQ(at(2, 2), kRed); // the surface holds the frame all the same
    ImageId shot = renderer->captureLastFrame();
    int w = 0, h = 0;
    EXPECT_EQ(renderer->readImage(shot, w, h)[0 + 2 * 4 + 2 * 16 * 4], 255);

    // Any change is shown: a moved sprite, a changed alpha, a window event.
    draw([&](Renderer& r) { r.drawSprite({&s, 0, 3, 2}); });
    EXPECT_EQ(renderer->framesPresented(), ++shown);
    EXPECT_EQ(renderer->framesRendered(), rendered + 1);
    EXPECT_EQ(lit(kRed), 1);
    EXPECT_EQ(at(3, 2), kRed);
    draw([&](Renderer& r) { r.drawSprite(SpriteDraw{&s, 0, 3, 2, 1, 1, 0, kWhite, 0.5}); });
    EXPECT_EQ(renderer->framesPresented(), ++shown);
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&ev);
    draw([&](Renderer& r) { r.drawSprite(SpriteDraw{&s, 0, 3, 2, 1, 1, 0, kWhite, 0.5}); });
    EXPECT_EQ(renderer->framesPresented(), ++shown);
    // And a still picture is shown again now and then regardless.
    for (int i = 0; i < 120; ++i)
        draw([&](Renderer& r) { r.drawSprite(SpriteDraw{&s, 0, 3, 2, 1, 1, 0, kWhite, 0.5}); });
    EXPECT_EQ(renderer->framesPresented(), shown + 1);
}

TEST_F(DesktopRenderer, PictureIsLetterboxedIntoTheWindow) {
    // A 16 x 32 room at pixel scale 2: a window of 64 x 64 holds it twice over, centred.
    renderer->setSurfaceSize(32, 64);
    renderer->beginFrame(16, 32);
    renderer->endFrame();
    EXPECT_EQ(renderer->picture(), (ScreenRect{16, 0, 32, 64}));
    EXPECT_EQ(renderer->surfaceWidth(), 32);
}

} // namespace
