#pragma once
// A headless world holding the game's Globals but no room, and small fixtures for it.
#include "backends/headless/headless.h"
#include "engine/assets.h"
#include "engine/file_system.h"
#include "engine/folder_storage.h"
#include "game/globals.h"
#include "startup/saved_state.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// The start-up and level suites' own helpers.
namespace startup_test {

struct GameRig : HeadlessRig {
    explicit GameRig(std::uint64_t seed = 1) : HeadlessRig(seed) {
        world.setState(std::make_unique<Globals>());
    }
    Globals& g() { return globals(world); }
    // Lines the debug log got in the last step run.
    const std::vector<std::string>& log() const { return world.stepLog(); }
};

// A world of the game's on a disk of its own.
struct DiskWorld {
    explicit DiskWorld(GameRig& rig, FileSystem& disk)
        : storage("/save", disk),
          world(*rig.assets, Backends{&rig.renderer, &rig.audio, &rig.input, &rig.window, &storage}) {
        world.setState(std::make_unique<Globals>());
    }
    Globals& g() { return globals(world); }
    void load() {
        loadSettings(world);
        loadPowerups(world);
    }
    FolderStorage storage;
    World world;
};

// Runs a job once, in the step phase of the next step.
class StepJob : public Entity {
    EB_KIND(StepJob)
  public:
    std::function<void()> job;
    void onStep() override {
        if (job) job();
        job = nullptr;
    }
};

// A solid w x h box sprite with its origin at its top-left corner.
inline const Sprite& boxSprite(Assets& assets, const std::string& name, int w, int h) {
    if (const Sprite* s = assets.sprite(name)) return *s;
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.precise = false;
    s.sheet.width = w;
    s.sheet.height = h;
    s.sheet.rgba.assign(std::size_t(w * h * 4), 255);
    buildSpriteMasks(s);
    return assets.addSprite(std::move(s));
}

// The level counter's font, made from the game's fnt_cyber the way start-up makes it.
inline void ensureCounterFont(Assets& assets) {
    if (assets.font("fnt_cyber2")) return;
    const Font* cyber = assets.font("fnt_cyber");
    if (!cyber) throw std::runtime_error("the game's fnt_cyber is missing");
    assets.addFont(deriveOutlinedFont(*cyber, "fnt_cyber2"));
}

// The glyphs of the last drawn frame in one font, as a string in drawing order.
inline std::string glyphsDrawn(const HeadlessRenderer& r, const std::string& font) {
    std::string s;
    for (const RecordedDraw& d : r.lastFrame())
        if (d.op == RecordedDraw::Op::Glyph && d.fontName == font) s += d.ch;
    return s;
}

// The first draw of a sprite in the last drawn frame, or null.
inline const RecordedDraw* spriteDraw(const HeadlessRenderer& r, const std::string& sprite) {
    for (const RecordedDraw& d : r.lastFrame())
        if (d.op == RecordedDraw::Op::Sprite && d.spriteName == sprite) return &d;
    return nullptr;
}
inline bool spriteDrawn(const HeadlessRenderer& r, const std::string& sprite) {
    return spriteDraw(r, sprite);
}

} // namespace startup_test
