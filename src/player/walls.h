#pragma once
// Placed obstacles without behaviour of their own. Glass does not count as a Wall.
#include "platform/world.h"

class Wall : public Entity {
    EB_KIND(Wall)
};

class Glass : public Entity {
    EB_KIND(Glass)
};
