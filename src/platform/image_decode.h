#pragma once
// Decoding of the PNG sheets the asset manifests name.
#include "platform/assets.h"

#include <string>

// Fills `out` with RGBA8 pixels; on failure returns false with a message in `error`.
bool decodePngFile(const std::string& path, Image& out, std::string& error);
