#pragma once
// A ball's after-image: fades a step at a time while the field runs, so it freezes with a
// suspended field.
#include "engine/entity.h"

class FadingBall : public Entity {
    EB_KIND(FadingBall)
  public:
    FadingBall() { alpha = 0.4; }
    void onPreDraw() override;
    void onDraw(Draw& d) override;

  private:
    double drawnAlpha_ = 0.4; // the step's look, before its fade
};
