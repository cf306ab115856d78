#pragma once
// Blowing the finished frame up to the window by a whole factor: each pixel becomes a k x k
// block. Only the pixels that changed since the last shown frame need doing.
#include <cstdint>

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0; // empty when w or h is 0
    friend bool operator==(PixelBox, PixelBox) = default;
};

// Writes `src` (`width` x `height` pixels) blown up `k` times into `dst`, whose pixel (0, 0)
// is where the source's (0, 0) goes and whose rows are `dstPitch` bytes apart. With `shown`
// (the frame already there, same size) only the part of each row that differs from it is
// written. Returns the box of source pixels written.
PixelBox blowUp(const std::uint32_t* src, const std::uint32_t* shown, int width, int height, int k,
                std::uint8_t* dst, int dstPitch);
