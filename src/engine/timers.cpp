/*
 * Assigns whole arrays through set, so running timers stay noted, and gives JSON only the values.
 */
#include "engine/timers.h"

#include "engine/world.h"

#include <nlohmann/json.hpp>

Timers& Timers::operator=(const Values& v) {
    for (std::size_t k = 0; k < kCount; ++k) set(k, v[k]);
    return *this;
}

void Timers::list() {
    // An owner without a world has no list to join.
    if (World* w = owner_->world_) w->listTimed(*owner_);
}

void to_json(nlohmann::json& j, const Timers& t) { j = t.values(); }
