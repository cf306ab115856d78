// One World::step of a busy room: 200 balls with precise masks bouncing inside walls made
// of 8x8 tiles, as the game room's walls are.
#include "bench_sprites.h"
#include "engine/room.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

namespace {

class BenchWall : public Entity {
    EB_KIND(BenchWall)
};

class BenchBall : public Entity {
    EB_KIND(BenchBall)
  public:
    void declareCollisions(Collisions& c) override { c.on(&BenchBall::touchWall); }
    void touchWall(BenchWall&) {
        world().bounce(*this);
        // The ball goes back to where it was before this step's move, so it doesn't stay
        // overlapping the tile it hit.
        x = prevX, y = prevY;
    }
};

struct BusyRoom {
    BusyRoom() : world(assets, Backends{}, 1) {
        assets.addSprite(benchSprite("spr_ball", 4, 4, 2, 2, true, true));
        assets.addSprite(benchSprite("spr_wall", 8, 8, 0, 0, false));
        RoomData room;
        room.name = "bench";
        assets.addRoom(room);
        world.startFirstRoom();
        auto wall = [&](double x, double y) {
            world.create<BenchWall>(x, y, 0, [](BenchWall& w) {
                w.setSprite("spr_wall");
                w.solid = true;
            });
        };
        // Twenty 8-pixel tiles make each side 160 high, with inner faces at x = 8 and x = 88.
        for (int i = 0; i < 20; ++i) wall(0, i * 8), wall(88, i * 8);
        // Starts at 1 and stops at 10 because the side columns already fill the corners; 60 tiles
        // in all.
        for (int i = 1; i < 11; ++i) wall(i * 8, 0), wall(i * 8, 152);
        Random& r = world.random();
        // Centres start at least 12 from the left and top edges: a ball reaches 2 pixels out from
        // its origin, which leaves 2 clear of the wall.
        for (int i = 0; i < 200; ++i)
            world.create<BenchBall>(r.real(12, 84), r.real(12, 148), 0, [&](BenchBall& b) {
                b.setSprite("spr_ball");
                b.setSpeed(1.25);
                b.setDirection(r.real(0, 360));
            });
        for (int i = 0; i < 60; ++i) world.step(); // settle into a steady state
    }
    // Declared before the world, which is built on it, so it is also destroyed after it.
    Assets assets;
    World world;
};

void BM_EngineStep200Balls(benchmark::State& state) {
    // Built before the timed loop, so neither the setup nor the 60 settling steps count.
    BusyRoom room;
    for (auto _ : state) room.world.step();
    state.counters["entities"] = double(room.world.allEntities().size());
}
BENCHMARK(BM_EngineStep200Balls)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
