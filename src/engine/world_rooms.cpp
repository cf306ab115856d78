// Rooms, layers, the render surface, suspension and the end of the program.
#include "engine/world.h"

#include "engine/assets.h"
#include "engine/room.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

// Moves the world from room to room and keeps what belongs to a room: its size, layers and
// entities. gotoRoom only records a request; changeRoomNow carries it out in a fixed order:
// room-end handlers, discarding, the start hook, then loadRoom. The first room does not take that
// path but is loaded directly, so neither room-end handlers nor the hook run for it. Suspension is
// a flag on each entity, set for all but one and cleared by kind or for all.
void World::startFirstRoom() {
    const auto& order = assets_.roomOrder();
    if (order.empty()) {
        log("No rooms to start");
        return;
    }
    const RoomData* room = assets_.room(order.front());
    if (!room) {
        log("Unknown room " + order.front());
        return;
    }
    loadRoom(*room);
}

void World::gotoRoom(std::string_view name) {
    if (!assets_.room(name)) {
        log("Unknown room " + std::string(name));
        return;
    }
    pendingRoom_ = std::string(name);
    roomChangePending_ = true;
}

void World::gotoNextRoom() {
    const auto& order = assets_.roomOrder();
    auto it = std::find(order.begin(), order.end(), roomName_);
    // The last room of the order, or a room the order does not name, has no successor, and the
    // world stays where it is.
    if (it == order.end() || it + 1 == order.end()) {
        log("No room after " + roomName_);
        return;
    }
    gotoRoom(*(it + 1));
}

void World::restartRoom() { gotoRoom(roomName_); }

void World::enterRoomNow(std::string_view name) {
    gotoRoom(name);
    if (roomChangePending_) changeRoomNow();
}

void World::endProgram() { endPending_ = true; }

// Room-end handlers of the room's live entities, in creation order.
void World::runRoomEnd() {
    eachActive(entities_, [](Entity& e) { e.onRoomEnd(); });
}

// Everything but the persistent entities goes, without destruction handlers.
void World::discardRoomEntities() {
    for (const auto& e : entities_)
        if (!e->persistent) markRemoved(*e, false);
    reclaim();
}

void World::changeRoomNow() {
    // Cleared first, so that a gotoRoom made by a room-end handler or the hook stays pending as a
    // new request. The copy on the next line keeps this change's own target when such a request
    // overwrites pendingRoom_.
    roomChangePending_ = false;
    const std::string target = pendingRoom_;
    runRoomEnd();
    discardRoomEntities();
    if (roomStartHook_) roomStartHook_(target);
    const RoomData* room = assets_.room(target);
    if (room) loadRoom(*room);
}

void World::loadRoom(const RoomData& room) {
    roomName_ = room.name;
    roomWidth_ = room.width;
    roomHeight_ = room.height;
    layers_.clear();
    for (const LayerData& l : room.layers) {
        Layer layer{l.name, nullptr, l.depth, true};
        if (!l.sprite.empty()) {
            layer.sprite = assets_.sprite(l.sprite);
            if (!layer.sprite) log("Unknown sprite " + l.sprite + " for layer " + l.name);
        }
        layers_.push_back(std::move(layer));
    }
    viewX = viewY = 0;
    // Counts from 0, so an error in the third placement is reported as "placement 2".
    std::size_t index = 0;
    static const nlohmann::json none = nlohmann::json::object();
    for (const Placement& p : room.placements) {
        try {
            createByName(p.kind, p.x, p.y, p.depth, p.overrides ? *p.overrides : none, p.snippet);
        } catch (const AssetError& e) {
            // An override of the wrong type for its kind's field shows only now; say where it is.
            throw AssetError((room.file.empty() ? "room " + room.name : room.file) + ": placement " +
                             std::to_string(index) + ": " + e.what());
        }
        ++index;
    }
}

// The pointer leads into layers_, which loadRoom clears and refills, so it must not be kept across
// a room change.
Layer* World::layer(std::string_view name) {
    for (Layer& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

void World::resizeSurface(int width, int height) {
    surfaceW_ = width;
    surfaceH_ = height;
    backends_.renderer->setSurfaceSize(width, height);
}

void World::suspendAllExcept(const Entity& keep) {
    for (const auto& e : entities_)
        if (e.get() != &keep && !e->removed_) e->suspended_ = true;
}

void World::resumeKind(KindId kind) {
    // An id outside the table, negative or too large, resumes nothing.
    if (kind < 0 || std::size_t(kind) >= byKind_.size()) return;
    for (Entity* e : byKind_[std::size_t(kind)]) e->suspended_ = false;
}

void World::resumeAll() {
    for (const auto& e : entities_) e->suspended_ = false;
}
