#include "effects/fading_ball.h"

#include "engine/draw.h"
#include "engine/world.h"

EB_REGISTER_KIND(FadingBall);

namespace {
// 0.4 less 24 sixtieths leaves a rounding crumb above 0; it counts as faded out.
constexpr double kFadedOut = 1e-9;
} // namespace

void FadingBall::onPreDraw() {
    drawnAlpha_ = alpha;
    alpha -= 1.0 / 60;
    if (alpha <= kFadedOut) remove();
}

void FadingBall::onDraw(Draw& d) { d.sprite(sprite, frame, x, y, xScale, yScale, angle, blend, drawnAlpha_); }
