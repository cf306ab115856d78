#pragma once
// The two helpers every mover shares.
#include "engine/world.h"

#include <functional>

// Linear remap of value from [in1, in2] to [out1, out2], not clamped.
double map_value(double value, double in1, double in2, double out1, double out2);

// Whether `self`, placed at (px, py), touches what it has to get out of.
using TouchTest = std::function<bool(const Entity& self, double px, double py)>;

// Pushes `self` out of the entities of a kind (or category) it overlaps, by a square-ring
// search; logs "Got the F out after N cycles" or "Couldn't get F out after N cycles".
template <class T> void gtfo(Entity& self, double stride = 1);
void gtfoCategory(Entity& self, unsigned category, double stride = 1);
void gtfoKind(Entity& self, KindId kindId, double stride = 1);
// The search itself, with any touch test.
void gtfoWith(Entity& self, double stride, const TouchTest& touches);

template <class T> void gtfo(Entity& self, double stride) {
    gtfoWith(self, stride, [](const Entity& e, double px, double py) {
        return e.world().touching<T>(e, px, py) != nullptr;
    });
}
