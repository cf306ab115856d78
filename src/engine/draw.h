#pragma once
// What draw handlers draw with. Passes calls to the Renderer, applying the camera view
// offset, and keeps the drawing colour and alpha state.
#include "engine/interfaces.h" // IWYU pragma: export
#include "engine/text.h"       // IWYU pragma: export
#include "engine/types.h"

#include <string_view>

class World;
class Entity;

class Draw {
  public:
    explicit Draw(World& world) : world_(world) {}

    // The entity as the platform draws it: sprite at frame, position, scales, angle, blend, alpha.
    void self(const Entity& e);
    // A sprite by asset name or pointer. Alpha below 0 draws nothing.
    void sprite(std::string_view name, double frame, double x, double y, double xScale = 1, double yScale = 1,
                double angle = 0, Color blend = kWhite, double alpha = 1);
    void sprite(const Sprite* s, double frame, double x, double y, double xScale = 1, double yScale = 1,
                double angle = 0, Color blend = kWhite, double alpha = 1);
    // The sprite wholly in one flat colour (a tint silhouette).
    void spriteFlat(const Sprite* s, double frame, double x, double y, double xScale, double yScale,
                    double angle, Color color, double alpha);
    void setBlendMode(BlendMode m);
    // Drawing colour and alpha for shapes (fillRect/circle/line without explicit colour).
    void setColor(Color c) { color_ = c; }
    void setAlpha(double a) { alpha_ = a; }
    Color color() const { return color_; }
    double alpha() const { return alpha_; }
    void fillRect(double x1, double y1, double x2, double y2); // current colour and alpha
    void fillRect(double x1, double y1, double x2, double y2, Color c, double alpha);
    void circleOutline(double x, double y, double r, Color c, double alpha);
    void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha);
    void text(double x, double y, std::string_view text, const TextStyle& style);
    void image(ImageId id, double x, double y, double w, double h);

    // World internals: frame begin resets colour, alpha and blending.
    void reset();

  private:
    // A sprite in its blend colour, or wholly in one flat colour.
    void drawSprite(const Sprite* s, double frame, double x, double y, double xScale, double yScale,
                    double angle, Color color, double alpha, bool flat);
    World& world_;
    Color color_ = kWhite;
    double alpha_ = 1;
    BlendMode blend_ = BlendMode::Normal;
};
