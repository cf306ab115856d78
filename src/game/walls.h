#pragma once
// Placed obstacles without behaviour of their own. Glass does not count as a Wall.
#include "engine/entity.h"

class Wall : public Entity {
    EB_KIND(Wall)
  public:
    void onCreate() override {
        if (!sprite) setSprite("spr_wall");
    }
};

// A visible piece sends a plain ball back and breaks; a hidden one lets every ball through.
class Glass : public Entity {
    EB_KIND(Glass)
  public:
    void onCreate() override {
        if (!sprite) setSprite("spr_glass");
    }
};
