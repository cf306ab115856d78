// Frames blown up by whole factors into the window's own pixels: the rows and columns that
// changed, and the whole window as a player sees it, read back from SDL's dummy driver.
#include "backends/desktop/sdl_renderer.h"
#include "backends/desktop/sdl_window.h"
#include "backends/desktop/upscale.h"

#include "backends/desktop/letterbox.h"
#include "engine/assets.h"
#include "engine/types.h"
#include "support/sdl_dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(BlowUp, WritesOnlyTheChangedSpanOfEachRowAsWholeBlocks) {
    // A 4 x 3 frame blown up twice into an 11-pixel-wide buffer, its picture one pixel in.
    constexpr int kW = 4, kH = 3, kK = 2, kPitchPx = 11;
    const std::vector<std::uint32_t> shown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint32_t> next = shown;
    next[1 * kW + 1] = 60; // row 1: columns 1 and 2 change
    next[1 * kW + 2] = 70;
    next[2 * kW + 3] = 120; // row 2: column 3
    constexpr std::uint32_t kUntouched = 0xDEAD;
    auto run = [&](const std::uint32_t* against, PixelBox& box) {
        std::vector<std::uint32_t> out(std::size_t(kPitchPx) * kH * kK, kUntouched);
        box = blowUp(next.data(), against, kW, kH, kK, reinterpret_cast<std::uint8_t*>(out.data() + 1),
                     kPitchPx * 4);
        return out;
    };

    PixelBox box;
    std::vector<std::uint32_t> whole = run(nullptr, box);
    EXPECT_EQ(box, (PixelBox{0, 0, kW, kH}));
    for (int y = 0; y < kH * kK; ++y)
        for (int x = 0; x < kPitchPx; ++x) {
            std::uint32_t want =
                x >= 1 && x < 1 + kW * kK ? next[std::size_t(y / kK * kW + (x - 1) / kK)] : kUntouched;
            ASSERT_EQ(whole[std::size_t(y * kPitchPx + x)], want) << x << "," << y;
        }

    std::vector<std::uint32_t> part = run(shown.data(), box);
    EXPECT_EQ(box, (PixelBox{1, 1, 3, 2}));
    for (int y = 0; y < kH * kK; ++y)
        for (int x = 0; x < kPitchPx; ++x) {
            int sx = (x - 1) / kK, sy = y / kK;
            bool changed = x >= 1 && (sy == 1 ? sx == 1 || sx == 2 : sy == 2 && sx == 3);
            std::uint32_t got = part[std::size_t(y * kPitchPx + x)];
            ASSERT_EQ(got, changed ? whole[std::size_t(y * kPitchPx + x)] : kUntouched) << x << "," << y;
        }

    run(next.data(), box); // nothing changed, nothing written
    EXPECT_EQ(box, PixelBox{});
}

struct WindowCase {
    int windowW, windowH; // the window
    int surfW, surfH;     // the render surface, for a room of 16 x 16
    bool blownUp;         // a whole multiple of the surface: blown up by our own code
};

void PrintTo(const WindowCase& c, std::ostream* o) {
    *o << c.windowW << "x" << c.windowH << " window, " << c.surfW << "x" << c.surfH << " surface";
}

class DesktopBlowUp : public SdlDummyVideo, public ::testing::WithParamInterface<WindowCase> {};

// What the window must show: the last frame, each pixel a k x k block, centred in black bars.
std::vector<std::uint8_t> expectedWindow(SdlRenderer& r, int w, int h) {
    std::vector<std::uint8_t> frame = r.readLastFrame(), out(std::size_t(w) * std::size_t(h) * 4, 0);
    ScreenRect p = r.picture();
    int k = p.w / r.surfaceWidth();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* o = &out[std::size_t((y * w + x) * 4)];
            o[3] = 255;
            if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) continue;
            std::memcpy(o, &frame[std::size_t((((y - p.y) / k) * r.surfaceWidth() + (x - p.x) / k) * 4)], 3);
        }
    return out;
}

std::vector<std::uint8_t> windowPixels(SDL_Window* window) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    std::vector<std::uint8_t> px(std::size_t(s->w) * std::size_t(s->h) * 4);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, px.data(),
                      s->w * 4);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

TEST_P(DesktopBlowUp, WindowShowsEveryFrameWholeAfterPartialUpdates) {
    const WindowCase c = GetParam();
    SdlWindow window("test", c.windowW, c.windowH);
    SdlRenderer renderer(window.handle(), true);
    renderer.setSurfaceSize(c.surfW, c.surfH);
    auto frame = [&](auto&& draw) {
        renderer.beginFrame(16, 16);
        draw();
        renderer.endFrame();
    };
    // A full picture, then a rectangle that moves and one that goes, then a still frame.
    const int frames[][4] = {{0, 0, 16, 16}, {2, 3, 5, 4}, {3, 3, 6, 5}, {3, 3, 6, 5}, {9, 12, 10, 13}};
    std::uint64_t shownBefore = renderer.framesPresented();
    for (const auto& f : frames) {
        frame([&] {
            renderer.fillRect(0, 0, 16, 16, Color::hex(0x203040), 1);
            renderer.fillRect(f[0], f[1], f[2], f[3], Color::hex(0xFFC000), 1);
            renderer.fillRect(15, 0, 16, 1, Color::hex(0x00FF00), 1);
        });
        if (c.blownUp) {
            ASSERT_EQ(windowPixels(window.handle()), expectedWindow(renderer, c.windowW, c.windowH))
                << "frame " << &f - frames;
        }
    }
    EXPECT_EQ(renderer.framesPresented() - shownBefore, 4u); // the still frame was not shown again
    EXPECT_EQ(renderer.framesBlownUp(), c.blownUp ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopBlowUp,
                         ::testing::Values(WindowCase{64, 64, 16, 16, true},    // four times, no bars
                                           WindowCase{50, 70, 16, 16, true},    // three times, bars all round
                                           WindowCase{64, 64, 32, 32, true},    // pixel scale 2, twice
                                           WindowCase{48, 48, 32, 32, false},   // 1.5 times: SDL stretches
                                           WindowCase{12, 12, 16, 16, false})); // smaller: smoothed

} // namespace
