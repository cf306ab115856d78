// Placeholder until the Paddle's projectile hits land; replace this file with the real
// handlers (Laser, Fireball, Iceball, Swirlie) declared here.
#include "player/paddle.h"
void Paddle::declareHitCollisions(Collisions&) {}
