// Entities by id: found while in, gone once erased, and a page of ids lets go of its memory
// when the last of them goes, so a long run's churn keeps the index as small as what lives.
#include "engine/entity.h"
#include "engine/id_index.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Plain : Entity {};

TEST(IdIndex, FindsWhatIsInAndForgetsWhatGoes) {
    std::vector<Plain> es(4);
    IdIndex index;
    // Neighbours in one page, one at a page's edge, one far off.
    const EntityId ids[] = {1, 2, 255, 256, 1'000'000'007};
    for (std::size_t i = 0; i < 4; ++i) index.insert(ids[i], &es[i]);
    index.insert(ids[4], &es[0]);
    EXPECT_EQ(index.size(), 5u);
    EXPECT_EQ(index.pages(), 3u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(index.find(ids[i]), &es[i]) << ids[i];
    EXPECT_EQ(index.find(ids[4]), &es[0]);
    EXPECT_EQ(index.find(3), nullptr);
    EXPECT_EQ(index.find(512), nullptr); // no page there

    index.erase(2);
    index.erase(2);   // twice: nothing more
    index.erase(777); // never in: nothing
    EXPECT_EQ(index.find(2), nullptr);
    EXPECT_EQ(index.find(1), &es[0]);
    EXPECT_EQ(index.size(), 4u);

    index.insert(1, &es[3]); // taken again: the later one is found, still counted once
    EXPECT_EQ(index.find(1), &es[3]);
    EXPECT_EQ(index.size(), 4u);

    index.erase(1), index.erase(255); // the first page empties and goes
    EXPECT_EQ(index.pages(), 2u);
    EXPECT_EQ(index.find(1), nullptr);
    index.erase(256), index.erase(1'000'000'007);
    EXPECT_EQ(index.pages(), 0u);
    EXPECT_EQ(index.size(), 0u);
    index.insert(3, &es[2]); // a page made again after its last went
    EXPECT_EQ(index.find(3), &es[2]);
}

TEST(IdIndex, ChurnKeepsFewPages) {
    Plain e;
    IdIndex index;
    index.insert(1, &e); // one that lives throughout
    EntityId next = 2;
    for (int step = 0; step < 2000; ++step) {
        for (int i = 0; i < 50; ++i) index.insert(next + EntityId(i), &e);
        if (step >= 5) // each batch lives five steps
            for (int i = 0; i < 50; ++i) index.erase(next - 250 + EntityId(i));
        next += 50;
    }
    EXPECT_EQ(index.size(), 1u + 250u);
    EXPECT_LE(index.pages(), 4u); // the long-lived one's and the last few batches'
    EXPECT_EQ(index.find(1), &e);
}

} // namespace
