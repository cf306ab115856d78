// The game room's placement snippets that know the Ball.
#include "engine/world.h"
#include "player/ball.h"

// The game room's one placement drawn just behind the ball (the Paddle): placed after the
// Ball, it takes the Ball's depth + 10.
EB_REGISTER_SNIPPET(ballDepthPlus10, [](Entity& e) {
    if (const Ball* b = e.world().first<Ball>()) e.depth = b->depth + 10;
});
