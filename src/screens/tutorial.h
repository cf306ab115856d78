#pragma once
// Tutorial: its sprite's frames are the pages; a press anywhere turns to the next one, and a
// press on the last page starts a run.
#include "engine/entity.h"

class Tutorial : public Entity {
    EB_KIND(Tutorial)
  public:
    void onCreate() override;
    void onGlobalPress() override;
};
