/*
 * Draws the game on the page's canvas, turning room coordinates into surface pixels with the
 * factors that beginFrame sets. Sprites and glyphs go through a cache of sheets, one for each
 * image and tint, uploaded when first needed. Off-screen images share the page's id space with the
 * sheets but start at kFirstImage, so callers see small slot numbers and the page sees the shifted
 * ones. A capture has content only once a frame has ended since the surface last changed size.
 */
#include "backends/web/web_backends.h"
#include "backends/web/web_js.h"
#include "engine/assets.h"

#include <algorithm>
#include <cmath>

namespace {
// Tinted sheets kept at most; past it they are all dropped and made again as drawn.
constexpr std::size_t kMaxSheets = 512;
// Ids below this are sheets, from it on off-screen images.
constexpr int kFirstImage = 1 << 24;

// Every pixel times the tint, as a colour-modded texture draws it; a flat sheet is the tint
// itself wherever the image has alpha.
std::vector<std::uint8_t> tinted(const Image& image, Color c, bool flat) {
    // Starting from a copy keeps the alpha bytes, which the loop never writes. Adding 127 rounds
    // to nearest: 200 tinted by 128 is 25727 / 255, giving 100.
    std::vector<std::uint8_t> px(image.rgba);
    const std::uint8_t tint[3] = {c.r, c.g, c.b};
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            px[i + k] = flat ? tint[k] : std::uint8_t((unsigned(px[i + k]) * tint[k] + 127) / 255);
    return px;
}

double clamp01(double a) { return std::clamp(a, 0.0, 1.0); }
} // namespace

WebRenderer::WebRenderer() : nextSheet_(1) { eb_surface(surfW_, surfH_); }

// Returns the page's id for the image in this tint, or -1 for an empty image. The cache goes by
// the image's address, so an image must stay in place with its pixels unchanged while its sheets
// are cached.
int WebRenderer::sheet(const Image& image, Color tint, bool flat) {
    if (image.width <= 0 || image.height <= 0) return -1;
    const std::uint32_t rgb = (std::uint32_t(tint.r) << 16) | (std::uint32_t(tint.g) << 8) | tint.b;
    const TintKey key{&image, rgb, flat};
    if (auto it = sheets_.find(key); it != sheets_.end()) return it->second;
    if (sheets_.size() >= kMaxSheets) {
        for (const auto& [k, id] : sheets_) eb_free(id);
        sheets_.clear();
    }
    const int id = nextSheet_++;
    // Plain white changes no pixel, so the image is uploaded without a copy; flat white still has
    // to overwrite the colours.
    if (!flat && rgb == 0xFFFFFF) {
        eb_upload(id, image.rgba.data(), image.width, image.height);
    } else {
        const std::vector<std::uint8_t> px = tinted(image, tint, flat);
        eb_upload(id, px.data(), image.width, image.height);
    }
    sheets_.emplace(key, id);
    return id;
}

void WebRenderer::preload(const Assets& assets) {
    // Other tints are still built on their first draw.
    for (const auto& [name, sprite] : assets.sprites()) sheet(sprite->sheet, kWhite, false);
    for (const auto& [name, font] : assets.fonts()) sheet(font->image, kWhite, false);
}

void WebRenderer::setSurfaceSize(int width, int height) {
    // Setting the same size again must not reach the reset below, or the last frame could no
    // longer be captured.
    if (width <= 0 || height <= 0 || (width == surfW_ && height == surfH_)) return;
    surfW_ = width;
    surfH_ = height;
    anyFinished_ = false;
    eb_surface(width, height);
}

void WebRenderer::beginFrame(int roomWidth, int roomHeight) {
    // A room size of zero or less falls back to the surface's, for a factor of 1. A 96-pixel room
    // on a 192-pixel surface gives 2.
    const int rw = roomWidth > 0 ? roomWidth : surfW_, rh = roomHeight > 0 ? roomHeight : surfH_;
    kx_ = double(surfW_) / rw;
    ky_ = double(surfH_) / rh;
    eb_begin(rw, rh);
}

void WebRenderer::endFrame() {
    eb_end();
    anyFinished_ = true;
    ++presented_;
}

void WebRenderer::setBlendMode(BlendMode mode) { eb_additive(mode == BlendMode::Additive); }

void WebRenderer::drawSprite(const SpriteDraw& d) {
    if (!d.sprite || d.alpha <= 0 || d.xScale == 0 || d.yScale == 0) return;
    const Sprite& s = *d.sprite;
    const int id = sheet(s.sheet, d.blend, d.flat);
    if (id < 0) return;
    const int frames = std::max(1, s.frames);
    // C++ keeps the sign in a remainder, so the second step wraps negatives: frame -1 of 4 becomes
    // 3.
    const int frame = ((d.frame % frames) + frames) % frames;
    // A negative scale mirrors the sprite about its origin.
    eb_image(id, frame * s.width, 0, s.width, s.height, d.x * kx_, d.y * ky_, s.originX, s.originY,
             d.xScale * kx_, d.yScale * ky_, d.angle, clamp01(d.alpha));
}

void WebRenderer::drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y,
                            double scale, Color color, double alpha) {
    if (alpha <= 0 || gw <= 0 || gh <= 0) return;
    const int id = sheet(font.image, color, false);
    if (id < 0) return;
    eb_image(id, gx, gy, gw, gh, x * kx_, y * ky_, 0, 0, scale * kx_, scale * ky_, 0, clamp01(alpha));
}

void WebRenderer::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha <= 0) return;
    // Corners may come in either order: x from 10 to 4 starts at 4 and is 6 wide.
    eb_rect(std::min(x1, x2) * kx_, std::min(y1, y2) * ky_, std::abs(x2 - x1) * kx_, std::abs(y2 - y1) * ky_,
            c.r, c.g, c.b, clamp01(alpha));
}

// A ring one room pixel wide, centred on the radius.
void WebRenderer::circleOutline(double x, double y, double r, Color c, double alpha) {
    if (alpha <= 0 || r < 0) return;
    // The ring has one radius for both axes, so it takes the mean factor. With a factor of 2,
    // radius 5 spans 9 to 11.
    const double k = (kx_ + ky_) / 2;
    eb_ring(x * kx_, y * ky_, std::max(0.0, (r - 0.5) * k), (r + 0.5) * k, c.r, c.g, c.b, clamp01(alpha));
}

void WebRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    if (alpha <= 0) return;
    const double ax = x1 * kx_, ay = y1 * ky_, bx = x2 * kx_, by = y2 * ky_;
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // A line without length has no direction, and the normal below would divide by zero.
    if (len == 0) return;
    // Never thinner than one pixel of the surface, so a thin line does not vanish.
    const double half = std::max(width * (kx_ + ky_) / 2, 1.0) / 2;
    // The normal, half the width long, is added on one side and subtracted on the other to form
    // the four corners.
    const double nx = -dy / len * half, ny = dx / len * half;
    eb_quad(ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny, c.r, c.g, c.b,
            clamp01(alpha));
}

// Takes the lowest free slot, so a freed id can come back as a different image; callers must
// forget an id once they free it. Returns -1 for an empty size.
ImageId WebRenderer::makeEmptyImage(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    std::size_t slot = 0;
    while (slot < images_.size() && images_[slot]) ++slot;
    if (slot == images_.size()) images_.push_back(false);
    images_[slot] = true;
    eb_blank(kFirstImage + int(slot), width, height);
    return ImageId(slot);
}

ImageId WebRenderer::captureLastFrame() {
    const ImageId id = makeEmptyImage(surfW_, surfH_);
    // Without a finished frame the caller still gets a valid id, of a blank image.
    if (id >= 0 && anyFinished_) eb_capture(kFirstImage + id);
    return id;
}

bool WebRenderer::imageExists(ImageId id) const {
    return id >= 0 && std::size_t(id) < images_.size() && images_[std::size_t(id)];
}

void WebRenderer::freeImage(ImageId id) {
    // Keeps a stale or negative id from reaching the page, where it could name a sheet.
    if (!imageExists(id)) return;
    images_[std::size_t(id)] = false;
    eb_free(kFirstImage + id);
}

void WebRenderer::drawImageStretched(ImageId id, double x, double y, double w, double h) {
    if (!imageExists(id)) return;
    eb_stretch(kFirstImage + id, x * kx_, y * ky_, w * kx_, h * ky_);
}
