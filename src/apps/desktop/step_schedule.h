#pragma once
// When the desktop loop steps and how it waits. Steps run at a fixed rate by the wall clock
// (FramePacer). While the picture stands still, the loop need not wake for every step: it
// waits for input, or until a handful of steps are owed, and then runs those back to back,
// drawing only the last. The owed steps are the same steps the loop would have run on time,
// given the same input: none came before them (else the wait would have ended), so they take
// no events and the step due after the wake takes what woke it.
#include "engine/frame_pacer.h"

#include <cstdint>

class StepSchedule {
  public:
    // Times are in ticks of a clock running at `ticksPerSecond`.
    StepSchedule(std::uint64_t ticksPerSecond, int stepsPerSecond);

    void start(std::uint64_t now); // the first step is due now

    struct Step {
        bool quiet = false; // owed since a wait: it takes no input events
        bool drawn = true;  // false: a later step is due already, so nobody would see this one
    };
    Step beginStep(std::uint64_t now);

    struct Wait {
        std::uint64_t ticks = 0; // 0: the next step runs at once
        bool forInput = false;   // may end early when input comes: then call woke()
    };
    // After each step. `still`: the step was drawn and its picture is the one already shown.
    // `mayWaitForInput`: a wait for input would end when input comes (SDL's event wait does
    // not while a joystick is attached: it polls then), and the loop is not ending.
    Wait afterStep(std::uint64_t now, bool still, bool mayWaitForInput);
    // After a wait for input, ended by input or not.
    Wait woke(std::uint64_t now, bool byInput);

    // When the last step's frame was due, as FramePacer tells it.
    std::uint64_t lastDue() const { return pacer_.lastDue(); }

    // Drawn steps whose picture stood still before the loop waits for input (a second), and
    // the steps such a wait may let fall due (a quarter of a second: something that starts
    // moving on a still screen by itself shows that much late at most).
    static constexpr int kStillSteps = 60;
    static constexpr int kStepsAWait = 15;

  private:
    FramePacer pacer_;
    std::uint64_t period_;
    std::uint64_t due_ = 0;        // when the coming step is due
    std::uint64_t quietUntil_ = 0; // steps due before then are owed since the last wait
    bool owing_ = false;           // quietUntil_ holds
    bool stepQuiet_ = false;       // the step begun was one of those
    bool stepDrawn_ = true;
    int stillSteps_ = 0;
};
