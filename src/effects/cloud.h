#pragma once
// A puff that grows and fades, left behind by magnet balls.
#include "engine/entity.h"

class Cloud : public Entity {
    EB_KIND(Cloud)
  public:
    Cloud() {
        xScale = yScale = 0.5;
        alpha = 0.33;
    }
    void onCreate() override;
    void onStep() override;
};
