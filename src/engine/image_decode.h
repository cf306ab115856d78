#pragma once
// Decoding of the PNG sheets the asset manifests name, from their bytes.

#include "engine/assets.h"

#include <string>
#include <string_view>

// Fills `out` with RGBA8 pixels; on failure returns false with a message in `error`. An
// image larger than kMaxImageSide on a side, or of more than kMaxImagePixels, is refused
// before any memory is taken for it.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 1ll << 24;
bool decodePng(std::string_view bytes, Image& out, std::string& error);
