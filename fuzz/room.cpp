// The room loader: any text is a room or one asset error; a room that loads is made, with
// the game's kinds and their creation handlers, and runs a few steps.
#include "engine/room.h"
#include "engine/world.h"
#include "fuzz_assets.h"
#include "game/game.h"

#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0; // the JSON reader is not ours to fuzz
    Assets& assets = gameAssets();
    try {
        RoomData room = parseRoom(j);
        room.name = "fuzzed"; // always the same name, so no input replaces one of the game's rooms
        assets.addRoom(std::move(room));
        const std::vector<std::string> order = assets.roomOrder();
        assets.setRoomOrder({"fuzzed"});
        struct Restore {
            Assets& a;
            std::vector<std::string> order;
            ~Restore() { a.setRoomOrder(order); }
        } restore{assets, order};
        World world(assets, Backends{});
        startGame(world);
        for (int i = 0; i < 3 && !world.ended(); ++i) world.step();
    } catch (const AssetError&) {
    }
    return 0;
}
