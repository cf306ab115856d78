#include "autopilot/start_level.h"

#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"

namespace autopilot {

bool StartLevel::beforeStep(World& w) {
    // A Manager whose score is still -1 has not stepped yet: its run is about to begin.
    const Manager* m = w.roomName() == "game" ? w.first<Manager>() : nullptr;
    if (!m || m->id() == prepared_ || globals(w).score != -1) return false;
    prepared_ = m->id();
    if (level_ >= 0 && !used_) globals(w).score = level_ - 1; // the first wave raises it to the level
    used_ = true;
    return true;
}

} // namespace autopilot
