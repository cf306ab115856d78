/*
 * Turns drawing requests in room coordinates into renderer calls. Each shape, sprite, glyph or
 * image has the view position subtracted on its way to the renderer, and alpha, where a call takes
 * one, is refused below 0 and capped at 1. The sprite calls, inline sprites in text included, meet
 * in drawSprite, so those rules hold for them in one place. Colour, alpha and blend mode last from
 * call to call until reset.
 */
#include "engine/draw.h"

#include "engine/assets.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace {
// Flooring before the remainder lets a frame run backwards: with 4 frames, -0.5 floors to -1, the
// remainder stays -1, and adding 4 gives frame 3. A sprite claiming 0 frames counts as having one,
// which avoids a division by zero.
int wrapFrame(const Sprite& s, double frame) {
    const int frames = std::max(1, s.frames);
    int f = int(std::floor(frame)) % frames;
    return f < 0 ? f + frames : f;
}
// 255 in a channel leaves the other colour's value as it was; 128 with 128 gives 64, since the
// division cuts the fraction.
Color multiply(Color a, Color b) {
    return Color{std::uint8_t(a.r * b.r / 255), std::uint8_t(a.g * b.g / 255), std::uint8_t(a.b * b.b / 255)};
}
} // namespace

void Draw::reset() {
    color_ = kWhite;
    alpha_ = 1;
    // A handler that forgot to switch back from additive blending spoils only its own frame.
    if (blend_ != BlendMode::Normal) setBlendMode(BlendMode::Normal);
}

void Draw::self(const Entity& e) {
    if (e.sprite) sprite(e.sprite, e.frame, e.x, e.y, e.xScale, e.yScale, e.angle, e.blend, e.alpha);
}

void Draw::sprite(std::string_view name, double frame, double x, double y, double xScale, double yScale,
                  double angle, Color blend, double alpha) {
    const Sprite* s = world_.assets().sprite(name);
    if (!s) return;
    sprite(s, frame, x, y, xScale, yScale, angle, blend, alpha);
}

void Draw::sprite(const Sprite* s, double frame, double x, double y, double xScale, double yScale,
                  double angle, Color blend, double alpha) {
    drawSprite(s, frame, x, y, xScale, yScale, angle, blend, alpha, false);
}

void Draw::spriteFlat(const Sprite* s, double frame, double x, double y, double xScale, double yScale,
                      double angle, Color color, double alpha) {
    drawSprite(s, frame, x, y, xScale, yScale, angle, color, alpha, true);
}

void Draw::drawSprite(const Sprite* s, double frame, double x, double y, double xScale, double yScale,
                      double angle, Color color, double alpha, bool flat) {
    // The null test must come before wrapFrame, which reads the sprite. An alpha of exactly 0
    // still reaches the renderer.
    if (!s || alpha < 0) return;
    SpriteDraw d{s,
                 wrapFrame(*s, frame),
                 x - world_.viewX,
                 y - world_.viewY,
                 xScale,
                 yScale,
                 angle,
                 color,
                 std::min(alpha, 1.0),
                 flat};
    world_.renderer().drawSprite(d);
}

void Draw::setBlendMode(BlendMode m) {
    // reset compares against this copy to skip a needless renderer call, so mode changes must come
    // through here for the two to agree.
    blend_ = m;
    world_.renderer().setBlendMode(m);
}

void Draw::fillRect(double x1, double y1, double x2, double y2) { fillRect(x1, y1, x2, y2, color_, alpha_); }

void Draw::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha < 0) return;
    const double vx = world_.viewX, vy = world_.viewY;
    world_.renderer().fillRect(x1 - vx, y1 - vy, x2 - vx, y2 - vy, c, std::min(alpha, 1.0));
}

void Draw::circleOutline(double x, double y, double r, Color c, double alpha) {
    if (alpha < 0) return;
    world_.renderer().circleOutline(x - world_.viewX, y - world_.viewY, r, c, std::min(alpha, 1.0));
}

void Draw::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    if (alpha < 0) return;
    const double vx = world_.viewX, vy = world_.viewY;
    world_.renderer().line(x1 - vx, y1 - vy, x2 - vx, y2 - vy, width, c, std::min(alpha, 1.0));
}

// Glyphs in the starting colour under the blend colour; inline sprites under the blend colour.
void Draw::text(double x, double y, std::string_view str, const TextStyle& style) {
    if (style.alpha < 0) return;
    const TextLayout& layout = layoutTextCached(world_.assets(), str, style, x, y);
    const Color glyphColor = multiply(style.color, style.blend);
    const double alpha = std::min(style.alpha, 1.0);
    for (const TextPiece& p : layout.pieces) {
        // Glyph positions are in room coordinates and go straight to the renderer, so the view is
        // subtracted here. A piece with neither font nor sprite is skipped.
        if (p.font) {
            const Glyph* g = p.font->glyph(p.ch);
            world_.renderer().drawGlyph(*p.font, g->x, g->y, g->w, g->h, p.x - world_.viewX,
                                        p.y - world_.viewY, p.scale, glyphColor, alpha);
        } else if (p.sprite) {
            // A sprite is placed by its origin, so the scaled origin is added to put its top-left
            // corner on the piece: an origin of 8 at scale 2 adds 16. The view is left alone here
            // because drawSprite subtracts it.
            sprite(p.sprite, 0, p.x + p.sprite->originX * p.scale, p.y + p.sprite->originY * p.scale, p.scale,
                   p.scale, 0, style.blend, alpha);
        }
    }
}

void Draw::image(ImageId id, double x, double y, double w, double h) {
    world_.renderer().drawImageStretched(id, x - world_.viewX, y - world_.viewY, w, h);
}
