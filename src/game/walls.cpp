/*
 * Registers the two obstacle kinds, whose behaviour is written in the header.
 */
#include "game/walls.h"

#include "engine/world.h"

EB_REGISTER_KIND(Wall);
EB_REGISTER_KIND(Glass);
