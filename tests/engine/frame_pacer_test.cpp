#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

// A clock of 600 ticks per second: one step is 10 ticks.
TEST(FramePacer, KeepsSixtyStepsPerSecondAndCatchesUpAtMostThree) {
    FramePacer pacer(600, 60);
    std::uint64_t now = 1000;
    pacer.start(now);
    // A step taking 3 ticks waits the other 7; waits never drift.
    for (int i = 0; i < 60; ++i) {
        now += 3;
        now += pacer.afterStep(now);
    }
    EXPECT_EQ(now, 1000u + 600u);

    // Two periods late: the owed steps run back to back, then pacing resumes.
    now += 25;
    EXPECT_EQ(pacer.afterStep(now), 0u);
    EXPECT_EQ(pacer.afterStep(now), 0u);
    EXPECT_EQ(pacer.afterStep(now), 5u);
    EXPECT_EQ(pacer.rebases(), 0u);

    // A long stall: three steps at once, then one period from the stall's end.
    now += 5 + 1000;
    int immediate = 0;
    std::uint64_t wait = 0;
    while ((wait = pacer.afterStep(now)) == 0) ++immediate;
    EXPECT_EQ(immediate, 3);
    EXPECT_EQ(wait, 10u);
    EXPECT_EQ(pacer.rebases(), 1u);
}

// A step that ends `late` ticks after the next step's deadline (one period is 10 ticks;
// negative: before it): how many steps then run at once, the wait before the one after, and
// whether the deadlines are counted afresh. Up to three owed steps are made up; from a fourth
// on, the lost time is let go.
TEST(FramePacer, CatchUpByHowManyStepsAreOwed) {
    struct Case {
        int late;
        int atOnce;
        std::uint64_t wait;
        bool rebased;
    };
    const Case cases[] = {
        {-7, 0, 7, false},  {0, 1, 10, false}, {3, 1, 7, false},    {9, 1, 1, false},
        {10, 2, 10, false}, {19, 2, 1, false}, {20, 3, 10, false},  {29, 3, 1, false},
        {30, 3, 10, true},  {31, 3, 10, true}, {1000, 3, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        FramePacer pacer(600, 60);
        std::uint64_t now = 1000;
        pacer.start(now);
        for (int i = 0; i < 5; ++i) now += pacer.afterStep(now); // on time, waking at each deadline
        now = std::uint64_t(std::int64_t(now) + 10 + c.late);    // the next step is slow
        int atOnce = 0;
        std::uint64_t wait = 0;
        while ((wait = pacer.afterStep(now)) == 0 && atOnce < 10) ++atOnce;
        EXPECT_EQ(atOnce, c.atOnce);
        EXPECT_EQ(wait, c.wait);
        EXPECT_EQ(pacer.rebases(), c.rebased ? 1u : 0u);
    }
}

// A loop that draws only the last of its catch-up steps: after a long stall the three owed
// steps run back to back for one frame presented, the last one's.
TEST(FramePacer, AfterAStallOnlyTheLastCatchUpStepIsDrawn) {
    FramePacer pacer(600, 60);
    std::uint64_t now = 1000;
    pacer.start(now);
    int run = 0, drawn = 0;
    auto step = [&](std::uint64_t took) {
        ++run;
        drawn += !pacer.nextAlsoDue(now);
        now += took;
        return pacer.afterStep(now);
    };
    for (int i = 0; i < 5; ++i) now += step(0); // on time: every step drawn
    EXPECT_EQ(std::pair(run, drawn), std::pair(5, 5));
    run = drawn = 0;
    std::uint64_t wait = step(500); // the stall, in a step drawn before it was known
    run = drawn = 0;
    while (wait == 0 && run < 10) wait = step(0);
    EXPECT_EQ(std::pair(run, drawn), std::pair(3, 1));
    EXPECT_EQ(wait, 10u);
}
