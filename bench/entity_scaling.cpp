// The engine's cost per entity as the room fills. N entities in a walled room with a few
// bumpers: most are balls, which bounce off the solid walls, bounce off and are pushed out of
// the bumpers' category, run timers and leave fading after-images behind; the rest are tiles
// with pointer handlers under a pointer that sweeps the room and presses now and then. Depths
// are mixed, and some entities change theirs as they go. Nothing the engine does for one entity
// grows with the room, so per-entity time should stay flat to sixteen thousand and beyond,
// except for where the data sits: a room of a thousand or so keeps a whole step's data in the
// core's own cache (1 MiB here) and is some 10 % cheaper an entity than one that does not.
#include "bench_sprites.h"
#include "engine/room.h"
#include "engine/world.h"
#include "game/categories.h"
#include "startup/movement.h"

#include <benchmark/benchmark.h>

namespace {

class ScaleWall : public Entity {
    EB_KIND(ScaleWall)
};

class ScaleBumper : public Entity {
    EB_KIND(ScaleBumper)
  public:
    static constexpr unsigned categories = Category::Bumper;
};

// An after-image: fades out and goes.
class ScaleFade : public Entity {
    EB_KIND(ScaleFade)
  public:
    void onCreate() override { timers[0] = 6; }
    void onTimer(int) override { remove(); }
};

class ScaleBall : public Entity {
    EB_KIND(ScaleBall)
  public:
    void onCreate() override { timers[3] = 3 + id() % 5; }
    void onTimer(int n) override {
        if (n != 3) return;
        timers[3] = 8;
        world().create<ScaleFade>(x, y, depth + 1, [this](ScaleFade& f) {
            f.sprite = sprite;
            f.frameSpeed = 0;
        });
        if (id() % 16 == 0) depth = depth == 0 ? 10 : 0; // a few change their depth
    }
    void onEndStep() override { gtfoCategory(*this, Category::Bumper); }
    void declareCollisions(Collisions& c) override {
        c.on(&ScaleBall::touchWall);
        c.on(Category::Bumper, &ScaleBall::touchBumper);
    }
    void touchWall(ScaleWall&) {
        setSolid<ScaleWall>(true);
        world().bounce(*this);
        setSolid<ScaleWall>(false);
        gtfo<ScaleWall>(*this);
    }
    void touchBumper(Entity&) {
        world().forEachCategory(Category::Bumper, [](Entity& e) { e.solid = true; });
        world().bounce(*this);
        world().forEachCategory(Category::Bumper, [](Entity& e) { e.solid = false; });
    }
    template <class T> void setSolid(bool on) {
        world().forEach<T>([on](T& w) { w.solid = on; });
    }
};

class ScaleTile : public Entity {
    EB_KIND(ScaleTile)
  public:
    int enters = 0, presses = 0;
    void onPointerEnter() override { ++enters, frame = 1; }
    void onPointerLeave() override { frame = 0; }
    void onPointerPress() override { ++presses; }
};

// A pointer sweeping the room row by row, pressing every 20 steps.
class SweepInput : public Input {
  public:
    InputState poll() override {
        ++n_;
        InputState s;
        s.pointerX = double((n_ * 7) % 960);
        s.pointerY = double((n_ / 137 * 13) % 1600);
        s.pressed = n_ % 20 == 0;
        return s;
    }

  private:
    long n_ = 0;
};

void BM_EnginePerEntity(benchmark::State& state) {
    const int n = int(state.range(0));
    Assets assets;
    assets.addSprite(benchSprite("spr_ball", 4, 4, 2, 2));
    assets.addSprite(benchSprite("spr_wall", 8, 8, 0, 0));
    assets.addSprite(benchSprite("spr_bumper", 12, 12, 6, 6));
    RoomData room;
    room.name = "bench";
    room.width = 960, room.height = 1600; // room for twelve thousand balls
    assets.addRoom(room);
    SweepInput input;
    World world(assets, Backends{nullptr, nullptr, &input, nullptr, nullptr}, 1);
    world.setLogToStderr(false); // the balls' pushes out of the bumpers log a line each
    world.startFirstRoom();
    auto wall = [&](double x, double y, double xs, double ys) {
        world.create<ScaleWall>(x, y, 0, [&](ScaleWall& w) {
            w.setSprite("spr_wall");
            w.xScale = xs, w.yScale = ys;
        });
    };
    wall(0, 0, 1, 200), wall(952, 0, 1, 200), wall(8, 0, 118, 1), wall(8, 1592, 118, 1);
    Random& r = world.random();
    for (int i = 0; i < 16; ++i)
        world.create<ScaleBumper>(120 + (i % 4) * 240, 200 + (i / 4) * 400, 5,
                                  [](ScaleBumper& b) { b.setSprite("spr_bumper"); });
    const double depths[] = {-5, 0, 0, 10, 20};
    for (int i = 0; i < n; ++i) {
        const double d = depths[i % 5];
        if (i % 5 == 4) {
            world.create<ScaleTile>(r.real(12, 940), r.real(12, 1580), d,
                                    [](ScaleTile& t) { t.setSprite("spr_wall"); });
            continue;
        }
        world.create<ScaleBall>(r.real(12, 948), r.real(12, 1588), d, [&](ScaleBall& b) {
            b.setSprite("spr_ball");
            b.setSpeed(1.25);
            b.setDirection(r.real(0, 360));
        });
    }
    for (int i = 0; i < 20; ++i) world.step();
    const double entities = double(world.allEntities().size()); // after-images included
    for (auto _ : state) world.step();
    state.counters["entities"] = entities;
    state.counters["per_entity_ns"] = benchmark::Counter(
        entities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnginePerEntity)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(12000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
