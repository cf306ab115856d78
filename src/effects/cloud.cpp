/*
 * Fades and grows each cloud; from alpha 0.33 it lasts 20 steps.
 */
#include "effects/cloud.h"
#include "engine/world.h"

EB_REGISTER_KIND(Cloud);

void Cloud::onCreate() {
    if (!sprite) setSprite("spr_cloud");
}

void Cloud::onStep() {
    alpha -= 1.0 / 60;
    xScale += 0.05;
    yScale += 0.05;
    if (alpha <= 0) remove();
}
