// Where entities live: a new one never takes the place of one gone while others of its chunk
// live, chunks go back once empty, whichever thread lets go of them, and a room's churn keeps
// its memory bounded by what lives.
#include "engine/entity_storage.h"
#include "engine/world.h"
#include "engine_fixture.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

// Made with new alone, outside any world.
struct Plain : Entity {};
struct Huge : Entity { // more than a chunk holds
    std::array<char, entity_storage::kChunkBytes> bulk{};
};

class Spark : public Entity {
    EB_KIND(Spark)
  public:
    void onCreate() override { timers[0] = 2; }
    void onTimer(int) override { remove(); }
};

class Emitter : public Entity {
    EB_KIND(Emitter)
  public:
    void onStep() override {
        for (int i = 0; i < 40; ++i) world().create<Spark>(x, y, 0);
    }
};

} // namespace

TEST(EntityStorage, ANewEntityTakesNoGapAndChunksGoBack) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page's build runs on one thread";
#endif
    const std::size_t before = entity_storage::chunksHeld();
    std::vector<std::unique_ptr<Entity>> kept;
    std::thread([&] { // a thread of its own starts a chunk of its own
        for (int i = 0; i < 3; ++i) kept.push_back(std::make_unique<Plain>());
        const Entity* gone = kept[1].get();
        const auto* last = reinterpret_cast<const char*>(kept[2].get());
        kept[1].reset();
        kept.push_back(std::make_unique<Plain>());
        EXPECT_NE(kept.back().get(), gone);
        EXPECT_GT(reinterpret_cast<const char*>(kept.back().get()), last);
        kept.push_back(std::make_unique<Huge>());
    })
        .join();
    EXPECT_EQ(entity_storage::chunksHeld(), before + 1); // the thread's, kept by its entities
    kept.clear();                                        // on another thread than the one that made them
    EXPECT_EQ(entity_storage::chunksHeld(), before);
}

TEST(EntityStorage, AChurningRoomKeepsItsOrderAndGivesMemoryBack) {
    const std::size_t before = entity_storage::chunksHeld();
    {
        EngineWorld w;
        w.world.create<Emitter>(0, 0, 0);
        std::size_t most = 0;
        for (int step = 0; step < 300; ++step) {
            w.world.step();
            most = std::max(most, entity_storage::chunksHeld());
            const auto all = w.world.allEntities();
            for (std::size_t i = 1; i < all.size(); ++i) ASSERT_LT(all[i - 1]->id(), all[i]->id());
        }
        // 12,000 sparks made, at most 121 alive at once: about what those fill, not the run's.
        const std::size_t filled = 121 * (sizeof(Spark) + 72) / entity_storage::kChunkBytes + 1;
        EXPECT_LE(most, before + 2 * filled) << most - before;
    }
    EXPECT_LE(entity_storage::chunksHeld(), before + 1); // the test thread's chunk, still filling
}
