// PNG decoding for the asset loader. stb_image is compiled here with static linkage so no
// other part of the program (the desktop backend may use stb too) clashes with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/assets.h"
#include "engine/image_decode.h"

#include <limits>

bool decodePng(std::string_view bytes, Image& out, std::string& error) {
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        error = "too large a file";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = stbi_failure_reason();
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || (long long)w * h > kMaxImagePixels) {
        error = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large";
        return false;
    }
    unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}
