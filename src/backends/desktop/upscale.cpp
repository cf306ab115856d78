/*
 * Trims each source row to the span between its first and last pixels that differ from the shown
 * frame, blows up that span alone, and grows one box around the spans.
 */
#include "backends/desktop/upscale.h"

#include <algorithm>
#include <cstring>

namespace {

void blowUpSpan(const std::uint32_t* in, int x0, int x1, int k, std::uint8_t* top, int dstPitch) {
    // With k = 3, x0 = 2 and x1 = 5, nine pixels go out from column 6, and their 36 bytes are then
    // copied to two rows below.
    auto* out = reinterpret_cast<std::uint32_t*>(top) + std::ptrdiff_t(x0) * k;
    for (int x = x0; x < x1; ++x)
        for (int i = 0; i < k; ++i) *out++ = in[x];
    // The other k - 1 rows of the block are copies of the first.
    const std::size_t bytes = std::size_t(x1 - x0) * std::size_t(k) * sizeof(std::uint32_t);
    std::uint8_t* from = top + std::ptrdiff_t(x0) * k * 4;
    for (int r = 1; r < k; ++r) std::memcpy(from + std::ptrdiff_t(r) * dstPitch, from, bytes);
}

} // namespace

PixelBox blowUp(const std::uint32_t* src, const std::uint32_t* shown, int width, int height, int k,
                std::uint8_t* dst, int dstPitch) {
    // Starts inside out, so if no row is written top stays at or above bottom and the result is
    // empty.
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = src + std::size_t(y) * std::size_t(width);
        int x0 = 0, x1 = width;
        if (shown) {
            const std::uint32_t* was = shown + std::size_t(y) * std::size_t(width);
            // Most rows of a frame in play are as they were: one wide compare passes them.
            if (std::memcmp(in, was, std::size_t(width) * sizeof(std::uint32_t)) == 0) continue;
            while (x0 < width && in[x0] == was[x0]) ++x0;
            // Pixel x0 differs from here on, so the scan from the right needs no bound.
            if (x0 == width) continue;
            while (in[x1 - 1] == was[x1 - 1]) --x1;
        }
        blowUpSpan(in, x0, x1, k, dst + std::ptrdiff_t(y) * k * dstPitch, dstPitch);
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}
