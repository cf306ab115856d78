/*
 * Checks that a seed fixes the draws that follow and that each form of draw keeps to its range.
 * The seeds are constants, so even the statistical check gives the same result on each run.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, SameSeedSameDrawsEverywhere) {
    Random a(42), b(42), c(43);
    // Pinned: xoshiro256** seeded by splitmix64 (worked out independently of this code).
    Random pinned(1);
    EXPECT_EQ(pinned.next(), 0xb3f2af6d0fc710c5ull);
    EXPECT_EQ(pinned.next(), 0x853b559647364ceaull);
    EXPECT_EQ(pinned.next(), 0x92f89756082a4514ull);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.next(), b.next());
    }
    // c has not drawn yet, so this sets the first draws of seeds 42 and 43 side by side.
    EXPECT_NE(Random(42).next(), c.next());
    a.reseed(5);
    b.reseed(5);
    EXPECT_EQ(a.integer(0, 1000), b.integer(0, 1000));
    EXPECT_EQ(a.real(-2, 2), b.real(-2, 2));
}

TEST(Random, DrawFormsStayInTheirRanges) {
    Random r(9);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = r.integer(-2, 2);
        ASSERT_GE(n, -2);
        ASSERT_LE(n, 2);
        seen.insert(n);
        const double x = r.real(3, 4);
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 4);
        const double u = r.below(0.5);
        ASSERT_GE(u, 0);
        ASSERT_LT(u, 0.5);
    }
    EXPECT_EQ(seen.size(), 5u); // both ends included
    EXPECT_EQ(r.integer(7, 7), 7);
    EXPECT_EQ(r.real(2, 2), 2);
    for (int i = 0; i < 50; ++i) {
        const int c = r.choose({10, 20, 30});
        EXPECT_TRUE(c == 10 || c == 20 || c == 30);
    }
}

TEST(Random, IntegerIsUnbiasedAndShuffleIsAPermutation) {
    Random r(3);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) ++counts[r.integer(0, 2)];
    // For fair draws a count has a standard deviation of about 82, so 400 allows nearly five of
    // them.
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
    r.shuffle(v);
    std::vector<int> sorted = v;
    // Sorting takes the order out, which leaves only whether a value was lost or doubled.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}
