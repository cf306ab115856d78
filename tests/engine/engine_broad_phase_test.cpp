// The collision phase's broad phase kept from step to step: it must list what a grid built
// afresh would, and the phase must find every touching pair in creation order.
#include "engine/broad_phase.h"
#include "engine/random.h"
#include "engine/world.h"
#include "engine_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

using namespace enginetest;

namespace {

// A member of the hand-made list: its id and its box, if it takes part.
struct Piece {
    EntityId id;
    std::optional<Box> box;
};

void placeAll(BroadPhaseGrid& g, const std::vector<Piece>& list) {
    g.follow(list.size(), [&](std::size_t i) { return list[i].id; });
    for (std::size_t i = 0; i < list.size(); ++i)
        g.place(std::uint32_t(i), list[i].box ? &*list[i].box : nullptr);
}

Box boxAt(Random& r, double size) {
    const double x = r.real(-150, 250), y = r.real(-150, 310);
    return {x, y, x + r.real(0.5, size), y + r.real(0.5, size)};
}

TEST(EngineBroadPhase, AGridKeptUpToDateListsWhatOneBuiltAfreshWould) {
    Random r(3);
    std::vector<Piece> list;
    EntityId nextId = 1;
    for (int i = 0; i < 400; ++i) list.push_back({nextId++, boxAt(r, 40)});
    BroadPhaseGrid kept;
    kept.fitRoom(96, 160);
    for (int round = 0; round < 60; ++round) {
        // What a step does to a list: most move a little, some jump, a few leave the list or
        // stop taking part, new ones join at its end.
        for (Piece& p : list) {
            const int what = r.integer(0, 19);
            if (what < 12 && p.box) {
                const double dx = r.real(-3, 3), dy = r.real(-3, 3);
                *p.box = {p.box->left + dx, p.box->top + dy, p.box->right + dx, p.box->bottom + dy};
            } else if (what < 14) {
                p.box = boxAt(r, what == 12 ? 8 : 120);
            } else if (what == 14) {
                p.box.reset();
            } else if (what == 15 && !p.box) {
                p.box = boxAt(r, 20);
            }
        }
        std::erase_if(list, [&](const Piece&) { return r.integer(0, 30) == 0; });
        for (int i = r.integer(0, 12); i > 0; --i) list.push_back({nextId++, boxAt(r, 30)});
        if (round == 30) list.clear();            // a new room
        if (round % 7 == 3) placeAll(kept, list); // told twice, as after a handler
        placeAll(kept, list);

        BroadPhaseGrid fresh;
        fresh.fitRoom(96, 160);
        placeAll(fresh, list);
        std::vector<std::uint32_t> got, want;
        for (int q = 0; q < 40; ++q) {
            const Box query = boxAt(r, q % 4 == 0 ? 200 : 16);
            const std::size_t count = list.size() - std::min<std::size_t>(list.size(), std::size_t(q % 3));
            const std::uint32_t after = q % 2 ? UINT32_MAX : std::uint32_t(r.integer(0, 300));
            kept.gather(query, after, count, got);
            fresh.gather(query, after, count, want);
            ASSERT_EQ(got, want) << "round " << round << " query " << q;
            // Never misses one whose box meets the query's.
            for (std::size_t i = 0; i < count; ++i) {
                if (list[i].box && list[i].box->overlaps(query) && (after == UINT32_MAX || i > after)) {
                    ASSERT_TRUE(std::binary_search(got.begin(), got.end(), std::uint32_t(i)));
                }
            }
        }
    }
}

std::vector<std::pair<EntityId, EntityId>> handled;

class Mark : public Entity {
    EB_KIND(Mark)
};

// Jumps, drifts, goes and makes others, and notes every partner its collision handlers meet.
class Roamer : public Entity {
    EB_KIND(Roamer)
  public:
    void onStep() override {
        Random& r = world().random();
        const int what = r.integer(0, 39);
        if (what == 0) remove();
        else if (what == 1)
            world().create<Roamer>(r.real(-40, 140), r.real(-40, 200), 0, [&](Roamer& e) {
                e.setSprite(r.integer(0, 1) ? "spr_wall" : "spr_round");
            });
        else if (what < 5)
            x = r.real(-300, 400), y = r.real(-300, 460); // far outside too
        else
            x += r.real(-4, 4), y += r.real(-4, 4);
    }
    void declareCollisions(Collisions& c) override {
        c.on(&Roamer::meetRoamer);
        c.on(&Roamer::meetMark);
    }
    void meetRoamer(Roamer& o) { handled.emplace_back(id(), o.id()); }
    void meetMark(Mark& o) { handled.emplace_back(id(), o.id()); }
};

TEST(EngineBroadPhase, ABusyRoomMeetsEveryTouchingPairInCreationOrderStepAfterStep) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_wall", 8, 8));
    w.assets.addSprite(discSprite("spr_round", 16));
    Random& r = w.world.random();
    for (int i = 0; i < 60; ++i)
        w.world.create<Mark>(r.real(0, 96), r.real(0, 160), 0, [](Mark& m) { m.setSprite("spr_wall"); });
    for (int i = 0; i < 250; ++i)
        w.world.create<Roamer>(r.real(-20, 116), r.real(-20, 180), 0,
                               [&](Roamer& e) { e.setSprite(i % 3 ? "spr_wall" : "spr_round"); });
    std::size_t total = 0;
    for (int step = 0; step < 120; ++step) {
        handled.clear();
        w.world.step();
        // Nothing moves after the collision phase, so the pairs can be found by brute force.
        std::vector<std::pair<EntityId, EntityId>> expected;
        const std::vector<const Entity*> all = w.world.allEntities();
        for (const Entity* self : all) {
            if (!self->is<Roamer>()) continue;
            for (bool marks : {false, true})
                for (const Entity* other : all)
                    if (other != self && other->is<Mark>() == marks && w.world.overlaps(*self, *other))
                        expected.emplace_back(self->id(), other->id());
        }
        ASSERT_EQ(handled, expected) << "step " << step;
        total += handled.size();
    }
    EXPECT_GT(total, 2000u); // a busy room indeed
}

} // namespace
