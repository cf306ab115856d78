#include "apps/desktop/step_schedule.h"

StepSchedule::StepSchedule(std::uint64_t ticksPerSecond, int stepsPerSecond)
    : pacer_(ticksPerSecond, stepsPerSecond), period_(ticksPerSecond / std::uint64_t(stepsPerSecond)) {}

void StepSchedule::start(std::uint64_t now) {
    pacer_.start(now);
    due_ = now;
    owing_ = false;
    stillSteps_ = 0;
}

StepSchedule::Step StepSchedule::beginStep(std::uint64_t now) {
    stepQuiet_ = owing_ && due_ < quietUntil_;
    if (!stepQuiet_) owing_ = false;
    stepDrawn_ = !pacer_.nextAlsoDue(stepQuiet_ ? quietUntil_ : now);
    return {stepQuiet_, stepDrawn_};
}

StepSchedule::Wait StepSchedule::afterStep(std::uint64_t now, bool still, bool mayWaitForInput) {
    // An owed step counts as run when it was due: the pacer takes the run of them as on time,
    // rather than letting the time go as after a stall.
    std::uint64_t wait = pacer_.afterStep(stepQuiet_ ? due_ : now);
    due_ = wait > 0 ? pacer_.lastDue() : now;
    if (stepDrawn_) stillSteps_ = still ? stillSteps_ + 1 : 0;
    if (stepQuiet_) {
        if (due_ < quietUntil_) return {0, false};
        owing_ = false;
        wait = due_ > now ? due_ - now : 0;
    }
    if (mayWaitForInput && wait > 0 && stillSteps_ >= kStillSteps)
        return {due_ + std::uint64_t(kStepsAWait - 1) * period_ - now, true};
    return {wait, false};
}

StepSchedule::Wait StepSchedule::woke(std::uint64_t now, bool byInput) {
    owing_ = true;
    quietUntil_ = now;
    // Input may change the picture: the loop keeps time step by step until it stands again.
    if (byInput) stillSteps_ = 0;
    return {due_ > now ? due_ - now : 0, false};
}
