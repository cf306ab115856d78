/*
 * Turns every draw call into a record in the current frame's list instead of painting it, so tests
 * can examine what was drawn. Finishing a frame makes that list the last frame, and capturing
 * copies the last frame into an image. An image's id is its index in a list that only grows:
 * freeing or losing images marks their slots dead, so an old id never comes to mean a newer image.
 * Positions are kept as given, without scaling to the surface.
 */
#include "backends/headless/headless.h"
#include "engine/assets.h"
#include "engine/world.h"

#include <utility>

void HeadlessRenderer::setSurfaceSize(int width, int height) {
    surfaceWidth = width;
    surfaceHeight = height;
}

void HeadlessRenderer::beginFrame(int, int) {
    current_.clear();
    inFrame_ = true;
}

void HeadlessRenderer::endFrame() {
    std::swap(last_, current_); // the next frame reuses the storage of the one before
    // After the swap this list holds the frame before last, whose records must not leak into the
    // next one.
    current_.clear();
    inFrame_ = false;
    ++framesFinished_;
}

// Callers fill in the returned record at once, before another add can move the list's storage.
RecordedDraw& HeadlessRenderer::add(RecordedDraw::Op op) {
    RecordedDraw& d = current_.emplace_back();
    d.op = op;
    return d;
}

// Looks the rectangle up in a hash table built the first time a font is seen, so a font's glyphs
// must not change after that. Returns 0 when no glyph has exactly this rectangle.
char HeadlessRenderer::glyphChar(const Font& font, int gx, int gy, int gw, int gh) {
    auto key = [](int x, int y, int w, int h) {
        // Packs four 16-bit fields into one key: x 1, y 2, w 3, h 4 gives 0x0001000200030004.
        return (std::uint64_t(std::uint16_t(x)) << 48) | (std::uint64_t(std::uint16_t(y)) << 32) |
               (std::uint64_t(std::uint16_t(w)) << 16) | std::uint64_t(std::uint16_t(h));
    };
    // The top eight bits of the product give a first slot from 0 to 255, so the table needs at
    // least 256 slots. With at most 95 filled, a probe always meets an empty one and ends.
    auto slotOf = [](std::uint64_t k) { return std::size_t((k * 0x9E3779B97F4A7C15ull) >> 56); };
    if (&font != lastFont_) {
        auto [it, added] = glyphChars_.try_emplace(&font);
        GlyphTable& table = it->second;
        if (added)
            for (int i = 0; i < 95; ++i) { // the first of two identical glyphs wins, as a search would
                const Glyph& g = font.glyphs[i];
                const std::uint64_t k = key(g.x, g.y, g.w, g.h);
                std::size_t s = slotOf(k);
                while (table.chars[s] && table.keys[s] != k) s = (s + 1) % GlyphTable::kSlots;
                // The probe stopped on a used slot, so this rectangle already belongs to an
                // earlier character.
                if (table.chars[s]) continue;
                table.keys[s] = k;
                // A character of 0 marks an empty slot; the stored ones run from 32 to 126.
                table.chars[s] = char(32 + i);
            }
        lastFont_ = &font, lastTable_ = &table;
    }
    const std::uint64_t k = key(gx, gy, gw, gh);
    for (std::size_t s = slotOf(k);; s = (s + 1) % GlyphTable::kSlots) {
        if (!lastTable_->chars[s]) return 0;
        if (lastTable_->keys[s] == k) return lastTable_->chars[s];
    }
}

void HeadlessRenderer::setBlendMode(BlendMode mode) {
    RecordedDraw& d = add(RecordedDraw::Op::Blend);
    d.blend = mode;
}

void HeadlessRenderer::drawSprite(const SpriteDraw& s) {
    RecordedDraw& d = add(RecordedDraw::Op::Sprite);
    d.sprite = s;
    // The name is copied as text; a draw without a sprite records an empty name.
    d.spriteName = s.sprite ? s.sprite->name : std::string();
    d.x1 = s.x;
    d.y1 = s.y;
    d.color = s.blend;
    d.alpha = s.alpha;
}

void HeadlessRenderer::drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y,
                                 double scale, Color color, double alpha) {
    // Told only where the glyph sits in the font image, the recorder finds the character back,
    // which makes recorded text readable in tests.
    recordGlyph(font, glyphChar(font, gx, gy, gw, gh), gw, gh, x, y, scale, color, alpha);
}

void HeadlessRenderer::recordGlyph(const Font& font, char ch, int gw, int gh, double x, double y,
                                   double scale, Color color, double alpha) {
    RecordedDraw& d = add(RecordedDraw::Op::Glyph);
    d.ch = ch;
    d.fontName = font.name;
    d.x1 = x;
    d.y1 = y;
    // For a glyph, x2 and y2 hold the drawn size, not a corner, and width holds the scale: 8 by 10
    // at scale 2 records 16, 20 and 2.
    d.x2 = gw * scale;
    d.y2 = gh * scale;
    d.width = scale;
    d.color = color;
    d.alpha = alpha;
}

void HeadlessRenderer::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    RecordedDraw& d = add(RecordedDraw::Op::FillRect);
    d.x1 = x1, d.y1 = y1, d.x2 = x2, d.y2 = y2;
    d.color = c;
    d.alpha = alpha;
}

void HeadlessRenderer::circleOutline(double x, double y, double r, Color c, double alpha) {
    RecordedDraw& d = add(RecordedDraw::Op::Circle);
    // A circle has no x2 or y2 of its own; width carries its radius.
    d.x1 = x, d.y1 = y, d.width = r;
    d.color = c;
    d.alpha = alpha;
}

void HeadlessRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    RecordedDraw& d = add(RecordedDraw::Op::Line);
    d.x1 = x1, d.y1 = y1, d.x2 = x2, d.y2 = y2, d.width = width;
    d.color = c;
    d.alpha = alpha;
}

// Copies the last finished frame, so draws of a frame still open are left out and later frames do
// not alter the image. Before any frame has ended, the image has no calls.
ImageId HeadlessRenderer::captureLastFrame() {
    images_.push_back({true, surfaceWidth, surfaceHeight, last_});
    return ImageId(images_.size() - 1);
}

bool HeadlessRenderer::imageExists(ImageId id) const { return image(id) != nullptr; }

const HeadlessRenderer::StoredImage* HeadlessRenderer::image(ImageId id) const {
    if (id < 0 || std::size_t(id) >= images_.size() || !images_[std::size_t(id)].alive) return nullptr;
    return &images_[std::size_t(id)];
}

ImageId HeadlessRenderer::makeEmptyImage(int width, int height) {
    images_.push_back({true, width, height, {}});
    return ImageId(images_.size() - 1);
}

void HeadlessRenderer::freeImage(ImageId id) {
    if (id >= 0 && std::size_t(id) < images_.size()) {
        // The slot stays in the list, since removing it would shift the ids of later images.
        images_[std::size_t(id)].alive = false;
        images_[std::size_t(id)].calls.clear();
    }
}

void HeadlessRenderer::loseAllImages() {
    for (StoredImage& img : images_) {
        img.alive = false;
        img.calls.clear();
    }
}

void HeadlessRenderer::drawImageStretched(ImageId id, double x, double y, double w, double h) {
    // Recorded even for a lost image, so a test can tell that the caller forgot to re-make it.
    RecordedDraw& d = add(RecordedDraw::Op::Image);
    d.image = id;
    d.x1 = x, d.y1 = y, d.x2 = w, d.y2 = h;
}
