#pragma once
// Room layouts, read from assets/rooms/NAME.json:
//   {"name": "game", "width": 96, "height": 160,
//    "layers": [{"name": "Background", "sprite": "spr_background0", "depth": 1000}],
//    "placements": [{"kind": "Wall", "x": 0, "y": 0, "depth": 0,
//                    "overrides": {"sprite": "spr_wall", "xScale": 2, "visible": false},
//                    "snippet": "ballDepthPlus10"}]}
// Placements are created in file order. Overrides name entity fields (x, y, sprite, mask,
// frame, frameSpeed, xScale, yScale, angle, alpha, blend "#RRGGBB", depth, visible, solid,
// hspeed, vspeed, speed, direction, gravity) or the kind's own fields. A snippet names code
// registered with registerSnippet (EB_REGISTER_SNIPPET) and runs after the creation handler.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

struct Placement {
    std::string kind;
    double x = 0, y = 0, depth = 0;
    // By field name, as read (an object); null when it gives none. Never changed once read, so
    // copies of a room share it.
    std::shared_ptr<const nlohmann::json> overrides;
    std::string snippet;
};

struct LayerData {
    std::string name;
    std::string sprite; // may be empty
    double depth = 1000;
};

struct RoomData {
    std::string name;
    std::string file; // where it was read from, for messages; empty for a room made in code
    int width = 96, height = 160;
    std::vector<LayerData> layers;
    std::vector<Placement> placements;
};

RoomData parseRoom(const nlohmann::json& j); // throws AssetError on a malformed room
