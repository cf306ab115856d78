/*
 * Builds a RoomData from parsed JSON, filling in defaults for absent keys and checking structure
 * as it goes. The first problem throws AssetError, so a caller gets a whole room or none. Error
 * text grows more specific on the way down, from the room's name to a placement's index.
 */
#include "platform/room.h"

#include "platform/assets.h"

using nlohmann::json;

namespace {
// The fallback covers only an absent key. One that is present with the wrong type, null included,
// raises a json exception, rethrown as an AssetError naming the place and key.
template <class T> T get(const json& j, const char* key, T fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw AssetError(where + ": bad value for \"" + key + "\"");
    }
}
} // namespace

RoomData parseRoom(const json& j) {
    // contains() is false for anything but an object, so without this check an array would pass as
    // an empty 96 by 160 room.
    if (!j.is_object()) throw AssetError("room: expected an object");
    RoomData room;
    room.name = get<std::string>(j, "name", "", "room");
    const std::string where = "room " + room.name;
    room.width = get<int>(j, "width", 96, where);
    room.height = get<int>(j, "height", 160, where);
    if (room.width <= 0 || room.height <= 0) throw AssetError(where + ": bad size");
    if (j.contains("layers")) {
        if (!j["layers"].is_array()) throw AssetError(where + ": layers must be an array");
        for (const auto& l : j["layers"]) {
            LayerData layer;
            layer.name = get<std::string>(l, "name", "", where);
            layer.sprite = get<std::string>(l, "sprite", "", where);
            layer.depth = get<double>(l, "depth", 1000, where);
            // Also catches a layer that is not an object, since its name then falls back to empty.
            if (layer.name.empty()) throw AssetError(where + ": a layer has no name");
            room.layers.push_back(std::move(layer));
        }
    }
    if (j.contains("placements")) {
        if (!j["placements"].is_array()) throw AssetError(where + ": placements must be an array");
        int index = 0;
        for (const auto& p : j["placements"]) {
            // Counts from zero, so the first entry is reported as "placement 0".
            const std::string at = where + ": placement " + std::to_string(index++);
            if (!p.is_object()) throw AssetError(at + ": expected an object");
            Placement pl;
            pl.kind = get<std::string>(p, "kind", "", at);
            if (pl.kind.empty()) throw AssetError(at + ": no kind");
            pl.x = get<double>(p, "x", 0, at);
            pl.y = get<double>(p, "y", 0, at);
            pl.depth = get<double>(p, "depth", 0, at);
            if (p.contains("overrides")) {
                if (!p["overrides"].is_object()) throw AssetError(at + ": overrides must be an object");
                pl.overrides = p["overrides"];
            }
            pl.snippet = get<std::string>(p, "snippet", "", at);
            room.placements.push_back(std::move(pl));
        }
    }
    return room;
}
