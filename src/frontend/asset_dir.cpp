#include "frontend/asset_dir.h"

#include <SDL.h>

#include <filesystem>

std::string desktopAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(beside / "sprites.json", ec)) return beside.string();
    }
    return EYEBOUNCE_ASSET_DIR;
}
