#pragma once
// A flying fragment (type 0) or, drawn additively, a fire particle that shrinks away (type 1).
#include "engine/entity.h"

class Debris : public Entity {
    EB_KIND(Debris)
  public:
    Debris();
    double torque = 0; // degrees per step, drawn in the creation handler, never 0
    int type = 0;

    // A small, opaque fragment: what a broken ship or eye scatters.
    void shrunk() {
        xScale = yScale = 0.2;
        alpha = 1;
    }
    // A small fragment of `from`'s picture.
    void shrunkFrom(const Entity& from) {
        sprite = from.sprite;
        shrunk();
    }

    void onCreate() override;
    void onStep() override;
    void onLeaveRoom() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;
};
