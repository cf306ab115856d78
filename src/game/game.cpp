/*
 * Installs the Globals first, since entities read them as rooms start.
 */
#include "game/game.h"

#include "platform/world.h"
#include "startup/globals.h"

void startGame(World& world) {
    world.setState(std::make_unique<Globals>());
    world.startFirstRoom();
}
