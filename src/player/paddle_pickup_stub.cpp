// Placeholder until powerup pickup lands; replace this file with the real declaration of the
// Paddle's handler for touching a Powerup.
#include "player/paddle.h"
void Paddle::declarePickupCollisions(Collisions&) {}
