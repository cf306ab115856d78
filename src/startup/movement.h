#pragma once
// The two helpers every mover shares.
class Entity;

// Linear remap of value from [in1, in2] to [out1, out2], not clamped.
double map_value(double value, double in1, double in2, double out1, double out2);

// Pushes `self` out of the entities of a kind (or category) it overlaps, by a square-ring
// search; logs "Got the F out after N cycles" or "Couldn't get F out after N cycles".
template <class T> void gtfo(Entity& self, double stride = 1);
void gtfoCategory(Entity& self, unsigned category, double stride = 1);
void gtfoKind(Entity& self, int kindId, double stride = 1);

#include "platform/entity.h"
template <class T> void gtfo(Entity& self, double stride) { gtfoKind(self, kindIdOf<T>(), stride); }
