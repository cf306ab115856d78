// The engine's cost per entity as the room fills: N balls in a walled room, bouncing off the
// walls, pushed out of each other's kind, with timers running. Per-entity time should stay
// flat from a hundred entities to twelve thousand.
#include "platform/null_backends.h"
#include "platform/world.h"

#include <benchmark/benchmark.h>

namespace {

class ScaleWall : public Entity {
    EB_KIND(ScaleWall)
};

class ScaleBall : public Entity {
    EB_KIND(ScaleBall)
  public:
    void onCreate() override { timers[3] = 3; }
    void onTimer(int n) override {
        if (n == 3) timers[3] = 3; // an after-image clock, as the game's balls have
    }
    void declareCollisions(Collisions& c) override { c.on(&ScaleBall::touchWall); }
    void touchWall(ScaleWall&) {
        setSolidAll(true);
        world().bounce(*this);
        setSolidAll(false);
    }
    void setSolidAll(bool on) {
        world().forEach<ScaleWall>([on](ScaleWall& w) { w.solid = on; });
    }
};

Sprite box(std::string name, int w, int h, double ox, double oy) {
    Sprite s;
    s.name = std::move(name);
    s.width = w, s.height = h, s.originX = ox, s.originY = oy;
    s.precise = true;
    s.sheet.width = w, s.sheet.height = h;
    s.sheet.rgba.assign(std::size_t(w * h * 4), 255);
    return s;
}

void BM_EnginePerEntity(benchmark::State& state) {
    const int n = int(state.range(0));
    Assets assets;
    assets.addSprite(box("spr_ball", 4, 4, 2, 2));
    assets.addSprite(box("spr_wall", 8, 8, 0, 0));
    RoomData room;
    room.name = "bench";
    room.width = 960, room.height = 1600; // room for twelve thousand balls
    assets.addRoom(room);
    World world(assets, Backends{}, 1);
    world.startFirstRoom();
    auto wall = [&](double x, double y) {
        world.create<ScaleWall>(x, y, 0, [](ScaleWall& w) { w.setSprite("spr_wall"); });
    };
    for (int i = 0; i < 200; ++i) wall(0, i * 8), wall(952, i * 8);
    for (int i = 1; i < 119; ++i) wall(i * 8, 0), wall(i * 8, 1592);
    Random& r = world.random();
    for (int i = 0; i < n; ++i)
        world.create<ScaleBall>(r.real(12, 948), r.real(12, 1588), 0, [&](ScaleBall& b) {
            b.setSprite("spr_ball");
            b.setSpeed(1.25);
            b.setDirection(r.real(0, 360));
        });
    for (int i = 0; i < 10; ++i) world.step();
    for (auto _ : state) world.step();
    state.counters["per_entity_ns"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnginePerEntity)->Arg(100)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMicrosecond);

} // namespace
