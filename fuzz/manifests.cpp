// The manifest and font loaders: any text, read as each manifest in turn, loads or is one
// asset error; a font that loads is outlined and lays out every printable character.
#include "engine/text.h"
#include "fuzz_assets.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The sheets and font images the text names come from the game's folder.
    Assets assets(gameAssets().dir());
    for (const char* name :
         {"sprites.json", "sounds.json", "fonts.json", "curves.json", "rooms/rooms.json"}) {
        try {
            assets.loadManifest(name, text);
        } catch (const AssetError&) {
        }
    }
    std::string all;
    for (char c = 32; c < 127; ++c) all += c;
    if (!assets.sprites().empty()) all += "\n[" + assets.sprites().begin()->first + "]";
    std::vector<const Font*> fonts;
    for (const auto& entry : assets.fonts()) fonts.push_back(entry.second.get());
    for (const Font* font : fonts) {
        const Font& outlined = assets.addFont(deriveOutlinedFont(*font, font->name + " outlined"));
        for (const Font* f : {font, &outlined}) {
            TextStyle style;
            style.font = f->name;
            style.wrapWidth = 40;
            for (const TextPiece& p : layoutText(assets, all, style).pieces) {
                const Glyph* g = p.font ? p.font->glyph(p.ch) : nullptr;
                // Every glyph drawn lies inside its font's image.
                if (g && (g->x < 0 || g->y < 0 || g->x + g->w > p.font->image.width ||
                          g->y + g->h > p.font->image.height))
                    std::abort();
            }
        }
    }
    for (const auto& [name, sprite] : assets.sprites())
        for (int f = 0; f < sprite->frames; ++f)
            (void)sprite->solidAt(f, sprite->width - 1, sprite->height - 1);
    return 0;
}
