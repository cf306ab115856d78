#pragma once
// A ball's after-image: fades only as it is drawn, so it freezes with a suspended field.
#include "platform/world.h"

class FadingBall : public Entity {
    EB_KIND(FadingBall)
  public:
    FadingBall() { alpha = 0.4; }
    void onDraw(Draw& d) override;
};
