/*
 * Records each draw call as data instead of producing pixels, so tests can inspect what a frame
 * drew. Draws are appended in call order to the frame being built, and ending the frame publishes
 * that list as the last finished one. Captured images are copies of the finished list, and an
 * ImageId is an index into the stored images. Freeing or losing an image only marks its slot dead,
 * so the other ids keep their meaning.
 */
#include "platform/assets.h"
#include "platform/headless/headless.h"

#include <utility>

void HeadlessRenderer::setSurfaceSize(int width, int height) {
    // A capture is stamped with the size current at that moment, so a resize after drawing gives
    // the old draws the new size.
    surfaceWidth = width;
    surfaceHeight = height;
}

void HeadlessRenderer::beginFrame(int, int) {
    current_.clear();
    inFrame_ = true;
}

void HeadlessRenderer::endFrame() {
    last_ = std::move(current_);
    // A moved-from container has no guaranteed contents, so it is emptied explicitly. Draws made
    // before the next beginFrame() are still recorded here, but that call discards them.
    current_.clear();
    inFrame_ = false;
    ++framesFinished_;
}

void HeadlessRenderer::record(RecordedDraw d) { current_.push_back(std::move(d)); }

void HeadlessRenderer::setBlendMode(BlendMode mode) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::Blend;
    d.blend = mode;
    record(std::move(d));
}

void HeadlessRenderer::drawSprite(const SpriteDraw& s) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::Sprite;
    d.sprite = s;
    // A null sprite is still recorded, with an empty name.
    d.spriteName = s.sprite ? s.sprite->name : std::string();
    d.x1 = s.x;
    d.y1 = s.y;
    d.color = s.blend;
    d.alpha = s.alpha;
    record(std::move(d));
}

void HeadlessRenderer::drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y,
                                 double scale, Color color, double alpha) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::Glyph;
    // The backend is only told where the glyph sits in the font image; finding the character
    // back makes recorded text readable in tests.
    for (int i = 0; i < 95; ++i) {
        const Glyph& g = font.glyphs[i];
        if (g.x == gx && g.y == gy && g.w == gw && g.h == gh) {
            // The table starts at the space, code 32, so index 33 gives 65, 'A'. The first glyph
            // with the same rectangle wins; without a match d.ch keeps its default.
            d.ch = char(32 + i);
            break;
        }
    }
    d.fontName = font.name;
    d.x1 = x;
    d.y1 = y;
    // Here x2 and y2 hold the drawn size, not a corner: a glyph 8 wide at scale 2 gives 16. The
    // scale itself goes into width.
    d.x2 = gw * scale;
    d.y2 = gh * scale;
    d.width = scale;
    d.color = color;
    d.alpha = alpha;
    record(std::move(d));
}

void HeadlessRenderer::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::FillRect;
    d.x1 = x1, d.y1 = y1, d.x2 = x2, d.y2 = y2;
    d.color = c;
    d.alpha = alpha;
    record(std::move(d));
}

void HeadlessRenderer::circleOutline(double x, double y, double r, Color c, double alpha) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::Circle;
    // The radius is kept in width; x2 and y2 stay unset.
    d.x1 = x, d.y1 = y, d.width = r;
    d.color = c;
    d.alpha = alpha;
    record(std::move(d));
}

void HeadlessRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    RecordedDraw d;
    d.op = RecordedDraw::Op::Line;
    d.x1 = x1, d.y1 = y1, d.x2 = x2, d.y2 = y2, d.width = width;
    d.color = c;
    d.alpha = alpha;
    record(std::move(d));
}

ImageId HeadlessRenderer::captureLastFrame() {
    // Copies the last finished frame, so a capture in the middle of a frame does not contain the
    // draws made so far in it.
    images_.push_back({true, surfaceWidth, surfaceHeight, last_});
    return ImageId(images_.size() - 1);
}

bool HeadlessRenderer::imageExists(ImageId id) const { return image(id) != nullptr; }

const HeadlessRenderer::StoredImage* HeadlessRenderer::image(ImageId id) const {
    // Negative, out-of-range and freed ids all give null, which is what imageExists() relies on.
    if (id < 0 || std::size_t(id) >= images_.size() || !images_[std::size_t(id)].alive) return nullptr;
    return &images_[std::size_t(id)];
}

ImageId HeadlessRenderer::makeEmptyImage(int width, int height) {
    images_.push_back({true, width, height, {}});
    return ImageId(images_.size() - 1);
}

void HeadlessRenderer::freeImage(ImageId id) {
    if (id >= 0 && std::size_t(id) < images_.size()) {
        // The slot stays in the list, because removing it would shift the ids after it.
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
    RecordedDraw d;
    d.op = RecordedDraw::Op::Image;
    d.image = id;
    // The size goes into x2 and y2, whereas fillRect() stores its second corner there.
    d.x1 = x, d.y1 = y, d.x2 = w, d.y2 = h;
    record(std::move(d));
}
