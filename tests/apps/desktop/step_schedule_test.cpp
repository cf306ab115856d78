// The desktop loop's schedule on a clock of its own: a still picture is stepped in a few
// wakes a second, by the same steps on the same input as a loop that wakes for every step.
#include "apps/desktop/step_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr std::uint64_t kPeriod = 1000; // ticks a step
constexpr std::uint64_t kSecond = 60 * kPeriod;

struct Ran {
    std::uint64_t at;
    bool quiet, drawn;
};
struct Loop {
    std::vector<Ran> steps;
    std::vector<std::size_t> tookInput; // the step that took each input, in order
    int waitsForInput = 0;
};

// The loop until `until`, its steps taking no time. `picture(i)` is what step i shows; input
// comes at the times in `input`, which a wait for input ends at, and which the first step not
// owed since a wait takes.
Loop simulate(std::uint64_t until, const std::vector<std::uint64_t>& input, bool mayWait,
              const std::function<int(std::size_t)>& picture) {
    StepSchedule s(kSecond, 60);
    Loop r;
    std::uint64_t now = 0;
    std::size_t pending = 0;
    int shown = -1;
    s.start(now);
    while (now < until) {
        const StepSchedule::Step step = s.beginStep(now);
        const std::size_t i = r.steps.size();
        r.steps.push_back({now, step.quiet, step.drawn});
        for (; !step.quiet && pending < input.size() && input[pending] <= now; ++pending)
            r.tookInput.push_back(i);
        const bool still = step.drawn && picture(i) == shown;
        if (step.drawn) shown = picture(i);
        StepSchedule::Wait w = s.afterStep(now, still, mayWait);
        if (w.forInput) {
            ++r.waitsForInput;
            const bool byInput = pending < input.size() && input[pending] < now + w.ticks;
            now = byInput ? std::max(now, input[pending]) : now + w.ticks;
            w = s.woke(now, byInput);
        }
        now += w.ticks;
    }
    return r;
}

int stillPicture(std::size_t) { return 0; }

// Steps that ran at the same time, counted as one wake.
int wakes(const Loop& r) {
    int n = 0;
    for (std::size_t i = 0; i < r.steps.size(); ++i) n += i == 0 || r.steps[i].at != r.steps[i - 1].at;
    return n;
}

TEST(StepSchedule, AStillPictureIsSteppedInAFewWakesASecond) {
    const Loop plain = simulate(10 * kSecond, {}, false, stillPicture);
    const Loop waiting = simulate(10 * kSecond, {}, true, stillPicture);
    EXPECT_EQ(plain.waitsForInput, 0);
    ASSERT_EQ(plain.steps.size(), 600u);
    for (std::size_t i = 0; i < plain.steps.size(); ++i) {
        EXPECT_EQ(plain.steps[i].at, i * kPeriod);
        EXPECT_TRUE(plain.steps[i].drawn && !plain.steps[i].quiet);
    }
    // Never early, at most a wait's worth late, none lost: every step is one the plain loop
    // runs, and all of those owed by the end have run.
    ASSERT_GE(waiting.steps.size(), 600u - StepSchedule::kStepsAWait);
    ASSERT_LE(waiting.steps.size(), 600u);
    for (std::size_t i = 0; i < waiting.steps.size(); ++i) {
        const Ran& s = waiting.steps[i];
        EXPECT_GE(s.at, i * kPeriod) << i;
        EXPECT_LT(s.at, (i + StepSchedule::kStepsAWait) * kPeriod) << i;
        // Of the steps run at one wake, the last alone is drawn.
        const bool lastOfWake = i + 1 == waiting.steps.size() || waiting.steps[i + 1].at > s.at;
        EXPECT_EQ(s.drawn, lastOfWake) << i;
    }
    // A second on time before the first wait, then four wakes a second.
    EXPECT_EQ(waiting.waitsForInput, 36);
    EXPECT_EQ(wakes(waiting), 60 + 36);
}

TEST(StepSchedule, InputIsTakenByTheStepThePlainLoopGivesItToAndAtOnce) {
    const std::vector<std::uint64_t> cases[] = {
        {5 * kSecond + 200},                                     // between two steps
        {7 * kSecond},                                           // on a step's time
        {3 * kSecond + 10, 3 * kSecond + 20, 3 * kSecond + 900}, // several before one step
        {2 * kSecond + 400, 4 * kSecond + 100, 9 * kSecond + 999},
    };
    for (const std::vector<std::uint64_t>& input : cases) {
        const Loop plain = simulate(10 * kSecond, input, false, stillPicture);
        const Loop waiting = simulate(10 * kSecond, input, true, stillPicture);
        EXPECT_EQ(waiting.tookInput, plain.tookInput) << input.front();
        for (std::size_t i : waiting.tookInput) {
            EXPECT_EQ(waiting.steps[i].at, i * kPeriod) << input.front(); // on time
            EXPECT_FALSE(waiting.steps[i].quiet);
        }
        EXPECT_GT(waiting.waitsForInput, 0);
    }
}

TEST(StepSchedule, APictureThatMovesAgainIsSteppedOnTime) {
    const std::size_t moves = 200; // in the fourth wait after a second of standing
    const Loop r = simulate(6 * kSecond, {}, true, [&](std::size_t i) { return i < moves ? 0 : int(i); });
    std::size_t first = moves;
    while (!r.steps[first].drawn) ++first;
    EXPECT_LT(r.steps[first].at, (moves + StepSchedule::kStepsAWait) * kPeriod);
    for (std::size_t i = first + 1; i < r.steps.size(); ++i) {
        EXPECT_EQ(r.steps[i].at, i * kPeriod) << i;
        EXPECT_TRUE(r.steps[i].drawn && !r.steps[i].quiet) << i;
    }
}

} // namespace
