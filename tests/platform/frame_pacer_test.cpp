#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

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
