/*
 * Installs a new Globals before the first room's entities can ask for it.
 */
#include "game/game.h"

#include "engine/world.h"
#include "game/globals.h"

void startGame(World& world) {
    world.setState(std::make_unique<Globals>());
    world.startFirstRoom();
}
