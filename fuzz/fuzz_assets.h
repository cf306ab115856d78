#pragma once
// What the fuzz targets share: the game's own asset folder, loaded once per process.
#include "engine/asset_dir.h"
#include "engine/assets.h"

#include <memory>

// The game's assets with the outlined font the game derives at start-up. Targets that add to
// them (a room) use a name of their own, so one input never changes what the next one sees.
inline Assets& gameAssets() {
    static const std::unique_ptr<Assets> assets = [] {
        auto a = Assets::load(findAssetDir().string());
        if (const Font* cyber = a->font("fnt_cyber")) a->addFont(deriveOutlinedFont(*cyber, "fnt_cyber2"));
        return a;
    }();
    return *assets;
}
