/*
 * Reads a room description from JSON into a RoomData, checking it on the way. parseRoom goes
 * through size, layers and placements in turn, using small helpers that return a fallback for an
 * absent key and throw an AssetError naming the spot for a bad value. The first error ends the
 * parse, so a caller gets a complete room or none.
 */
#include "engine/room.h"

#include "engine/assets.h"

#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
// Rooms no larger than this a side; the collision grid and the surface grow with the room.
constexpr int kMaxRoomSide = 4096;

// The fallback is for an absent key alone. A key that is present with null or another wrong type
// is an error.
template <class T> T get(const json& j, const char* key, T fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw AssetError(where + ": bad value for \"" + key + "\"");
    }
}

int size(const json& j, const char* key, int fallback, const std::string& where) {
    return j.contains(key) ? assetInt(j[key], where + ": \"" + key + "\"", 1, kMaxRoomSide) : fallback;
}

double place(const json& j, const char* key, double fallback, const std::string& where) {
    return j.contains(key) ? assetReal(j[key], where + ": \"" + key + "\"", -kAssetFar, kAssetFar) : fallback;
}

// Accepts a whole number from 0 to 0xFFFFFF or '#' with exactly six hex digits, the two forms
// parseColor converts: "#12AB3F" passes, "#12AB" and 255.0 do not.
bool hexColour(const json& v) {
    if (v.is_number_integer()) return v.get<long long>() >= 0 && v.get<long long>() <= 0xFFFFFF;
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return false;
    // The cast matters: isxdigit is undefined for a negative char, which a byte above 127 can be.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Every number an override holds, however deep, is one an entity's fields can take: finite
// and near, so that no later conversion to a whole number overflows.
void checkOverride(const json& v, const std::string& what) {
    // Strings, booleans and null pass untouched. For arrays the key is the index, so a bad third
    // timer is reported with ".2" after the override's name.
    if (v.is_number()) assetReal(v, what, -kAssetFar, kAssetFar);
    else if (v.is_array() || v.is_object())
        for (const auto& [key, inner] : v.items()) checkOverride(inner, what + "." + key);
}
} // namespace

RoomData parseRoom(const json& j) {
    if (!j.is_object()) throw AssetError("room: expected an object");
    RoomData room;
    room.name = get<std::string>(j, "name", "", "room");
    // The name is read first so that later messages can say which room is at fault; a room without
    // one is accepted.
    const std::string where = "room " + room.name;
    room.width = size(j, "width", 96, where);
    room.height = size(j, "height", 160, where);
    if (j.contains("layers")) {
        if (!j["layers"].is_array()) throw AssetError(where + ": layers must be an array");
        int index = 0;
        for (const auto& l : j["layers"]) {
            // Counted from 0 and raised before any check, so the number in a message is the
            // position in the array.
            const std::string at = where + ": layer " + std::to_string(index++);
            if (!l.is_object()) throw AssetError(at + ": expected an object");
            LayerData layer;
            layer.name = get<std::string>(l, "name", "", at);
            layer.sprite = get<std::string>(l, "sprite", "", at);
            layer.depth = place(l, "depth", 1000, at);
            if (layer.name.empty()) throw AssetError(where + ": a layer has no name");
            room.layers.push_back(std::move(layer));
        }
    }
    if (j.contains("placements")) {
        if (!j["placements"].is_array()) throw AssetError(where + ": placements must be an array");
        int index = 0;
        for (const auto& p : j["placements"]) {
            const std::string at = where + ": placement " + std::to_string(index++);
            if (!p.is_object()) throw AssetError(at + ": expected an object");
            Placement pl;
            pl.kind = get<std::string>(p, "kind", "", at);
            if (pl.kind.empty()) throw AssetError(at + ": no kind");
            pl.x = place(p, "x", 0, at);
            pl.y = place(p, "y", 0, at);
            pl.depth = place(p, "depth", 0, at);
            if (p.contains("overrides")) {
                if (!p["overrides"].is_object()) throw AssetError(at + ": overrides must be an object");
                // A const copy of its own, so the placement does not depend on the parsed document
                // staying alive.
                pl.overrides = std::make_shared<const json>(p["overrides"]);
                for (const auto& [key, v] : pl.overrides->items()) {
                    const std::string what = at + ": override \"" + key + "\"";
                    // Only blend gets a form check here; for other keys just the numbers are
                    // checked, and whether a field exists or has the right type shows when
                    // World::applyOverrides runs.
                    if (key == "blend" && !hexColour(v))
                        throw AssetError(what + " must be a colour, #RRGGBB");
                    checkOverride(v, what);
                }
            }
            pl.snippet = get<std::string>(p, "snippet", "", at);
            room.placements.push_back(std::move(pl));
        }
    }
    return room;
}
