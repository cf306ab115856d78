// The rich-text layout: any string, in any of the game's fonts and alignments, at any scale
// and wrap width, lays out finite pieces, no more than the string has characters.
#include "engine/text.h"
#include "fuzz_assets.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Three bytes of style, then the text.
    static const char* const kFonts[] = {"fnt_teeny", "fnt_cyber", "fnt_cyber2", "fnt_none"};
    TextStyle style;
    style.font = kFonts[data[0] & 3];
    style.halign = HAlign((data[0] >> 2) % 3);
    style.valign = VAlign((data[0] >> 4) % 3);
    style.scale = 0.25 * (data[1] & 15);
    style.wrapWidth = data[2] < 128 ? -1.0 : double(data[2] - 128);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    const TextLayout layout = layoutText(gameAssets(), text, style, 48, 80);
    if (layout.pieces.size() > text.size() || !std::isfinite(layout.width) || !std::isfinite(layout.height))
        std::abort();
    for (const TextPiece& p : layout.pieces)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || (!p.font && !p.sprite)) std::abort();
    return 0;
}
