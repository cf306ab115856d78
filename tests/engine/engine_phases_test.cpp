// The order of one step, timers, creation and removal.
#include "engine/world.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace enginetest;

namespace {

// Checks the order of events within a step by letting handlers append to this one log, which the
// tests compare as a whole. Since all entities write to it, it shows the order between entities as
// well as between phases. A test builds a fresh EngineWorld, creates its entities, clears the log,
// steps and compares. The clearing comes after the set-up because the log outlives each test and
// creation can write to it too.
std::vector<std::string> events;

// Has no handlers, so it never writes to the log itself.
class PhaseTarget : public Entity {
    EB_KIND(PhaseTarget)
};

class PhaseProbe : public Entity {
    EB_KIND(PhaseProbe)
  public:
    void onTimer(int n) override { events.push_back("timer" + std::to_string(n)); }
    void onPointerEnter() override { events.push_back("enter"); }
    void onPointerLeave() override { events.push_back("leave"); }
    void onPointerPress() override { events.push_back("press"); }
    void onGlobalPress() override { events.push_back("global"); }
    void onStep() override { events.push_back("step"); }
    void onAnimationEnd() override { events.push_back("animation"); }
    void onLeaveRoom() override { events.push_back("outside"); }
    void onEndStep() override { events.push_back("endstep"); }
    void onDraw(Draw&) override { events.push_back("draw"); }
    // The parameter type of touch decides which kind the probe is told about.
    void declareCollisions(Collisions& c) override { c.on(&PhaseProbe::touch); }
    // Logs x to show that the move is already made when collisions are handled.
    void touch(PhaseTarget&) { events.push_back("collide x=" + std::to_string(int(x))); }
};

TEST(EnginePhases, OneStepRunsEveryPhaseInOrder) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_two", 4, 4, 0, 0, 2));
    // Both sit outside the room, so the probe leaves it and touches the target there.
    auto& target = w.world.create<PhaseTarget>(-48, -50, 0, [](PhaseTarget& t) { t.setSprite("spr_two"); });
    target.frameSpeed = 0;
    // One step is enough for every event: timer 3 runs from 1 to 0, frame 1 is the last of two and
    // wraps to 0, and the 4x4 box at -50 holds the pointer at -49, lies outside the room and
    // overlaps the target at -48.
    auto& probe = w.world.create<PhaseProbe>(-50, -50, 0, [](PhaseProbe& p) {
        p.setSprite("spr_two");
        p.frame = 1;
        p.timers[3] = 1;
        p.setHspeed(1);
    });
    w.input.state.pointerX = -49;
    w.input.state.pointerY = -49;
    w.input.state.pressed = true;
    events.clear();
    w.world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"timer3", "enter", "press", "global", "step", "animation",
                                                "outside", "collide x=-49", "endstep", "draw"}));
    EXPECT_EQ(probe.prevX, -50);
    EXPECT_EQ(probe.frame, 0);
    // The pointer moves off: one leave, then nothing more until it comes back.
    w.input.state.pointerX = 40;
    events.clear();
    w.steps(2);
    // Leave marks the change from over to not over, so the second step adds no other.
    EXPECT_EQ(std::count(events.begin(), events.end(), "leave"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "enter"), 0);
}

// Step and end step handlers: a kind's own, one inherited from another kind and one declared
// private are all heard, in creation order among kinds without any.
class StepBase : public Entity {
    EB_KIND(StepBase)
  public:
    void onStep() override {
        events.push_back("step" + std::to_string(id()));
        // The newcomer gets id 5. It misses the step phase under way but takes part in the end
        // step phase of the same step, so the first log has end5 and no step5. The id check keeps
        // StepHeir, which inherits this handler, from creating one too.
        if (id() == 1 && world().stepNumber() == 0) world().create<StepBase>(0, 0, 0); // joins next step
    }
    void onEndStep() override { events.push_back("end" + std::to_string(id())); }
};
class StepHeir : public StepBase {
    EB_KIND(StepHeir)
};
class StepPrivate : public Entity {
    EB_KIND(StepPrivate)
    void onStep() override { events.push_back("step" + std::to_string(id())); }
};

TEST(EnginePhases, StepHandlersOfEveryOriginRunInCreationOrder) {
    EngineWorld w;
    w.world.create<StepBase>(0, 0, 0);
    // Takes id 2 and stays silent, so the log goes from step1 to step3. StepPrivate, id 3, has no
    // end step handler, so end3 is missing as well.
    w.world.create<PhaseTarget>(0, 0, 0);
    w.world.create<StepPrivate>(0, 0, 0);
    w.world.create<StepHeir>(0, 0, 0);
    events.clear();
    w.world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"step1", "step3", "step4", "end1", "end4", "end5"}));
    events.clear();
    w.world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"step1", "step3", "step4", "step5", "end1", "end4", "end5"}));
}

TEST(EnginePhases, InvisibleEntitiesGetPointerEventsButAreNotDrawn) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_box", 8, 8));
    w.world.create<PhaseProbe>(10, 10, 0, [](PhaseProbe& p) {
        p.setSprite("spr_box");
        p.visible = false;
    });
    w.world.create<PhaseProbe>(50, 10, 0); // no sprite: no area
    w.input.state.pointerX = 12;
    w.input.state.pointerY = 12;
    w.input.state.pressed = true;
    events.clear();
    w.world.step();
    // Only the first probe has an area, 10 to 18 each way, and the pointer at 12 is in it. The
    // global press needs no area and reaches both. The single draw is the second probe's, whose
    // onDraw runs even without a sprite.
    EXPECT_EQ(std::count(events.begin(), events.end(), "enter"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "press"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "global"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "draw"), 1);
}

class Ticker : public Entity {
    EB_KIND(Ticker)
  public:
    std::string name;
    double rearm = -1;
    void onTimer(int n) override {
        events.push_back(name + ":" + std::to_string(n) + "@" + std::to_string(world().stepNumber()));
        // The new value survives the handler, so a fired timer must be set to -1 before onTimer is
        // called, not after.
        if (rearm > 0) timers[std::size_t(n)] = rearm;
    }
};

TEST(EngineTimers, FireAtZeroOrBelowThenGoIdle) {
    struct Case {
        double start;
        int firesOnStep; // -1: never within 5 steps
    };
    // A step takes 1 off a running timer and fires it at zero or below: 2.5 goes 1.5, 0.5, -0.5
    // and fires on step 2. One that starts at 0 or below is idle and keeps its value.
    for (const Case c : {Case{1, 0}, Case{2.5, 2}, Case{0.5, 0}, Case{3, 2}, Case{0, -1}, Case{-1, -1}}) {
        EngineWorld w;
        auto& t = w.world.create<Ticker>(0, 0, 0, [&](Ticker& k) { k.timers[4] = c.start; });
        events.clear();
        w.steps(5);
        if (c.firesOnStep < 0) {
            EXPECT_TRUE(events.empty()) << c.start;
            EXPECT_EQ(t.timers[4], c.start);
        } else {
            EXPECT_EQ(events, std::vector<std::string>{":4@" + std::to_string(c.firesOnStep)}) << c.start;
            EXPECT_EQ(t.timers[4], -1);
        }
    }
}

TEST(EngineTimers, OrderRearmAndCancel) {
    EngineWorld w;
    auto& a = w.world.create<Ticker>(0, 0, 0, [](Ticker& k) {
        k.name = "a";
        k.timers[7] = 1;
        k.timers[2] = 1;
        k.timers[5] = 2;
    });
    w.world.create<Ticker>(0, 0, 0, [](Ticker& k) {
        k.name = "b";
        k.timers[0] = 1;
        k.rearm = 2;
    });
    events.clear();
    w.world.step();
    // Entities go by age, then timers by number, whatever order they were written in.
    EXPECT_EQ(events, (std::vector<std::string>{"a:2@0", "a:7@0", "b:0@0"}));
    a.timers[5] = -1; // cancelled before it fires
    events.clear();
    w.steps(4);
    // Rearmed with 2 on step 0, b counts on steps 1 and 2, fires on 2 and, rearmed again, on 4.
    EXPECT_EQ(events, (std::vector<std::string>{"b:0@2", "b:0@4"}));
}

class Layered : public Entity {
    EB_KIND(Layered)
  public:
    Layered() { hp = 3; } // the kind's default
    double hp = 0;
    // Stays -1 until onCreate has run.
    double hpAtCreate = -1;
    std::string snippetSaw;
    void onCreate() override {
        hpAtCreate = hp;
        events.push_back("create");
    }
    // Makes hp reachable by name for the overrides given to createByName.
    void fields(Fields& f) override { f("hp", hp); }
};
// Needed for createByName only; creating by type works without it.
EB_REGISTER_KIND(Layered);
// The snippet gets a plain Entity, so the cast holds only when it is run on a Layered.
EB_REGISTER_SNIPPET(testHalveHp, [](Entity& e) {
    auto& l = static_cast<Layered&>(e);
    l.snippetSaw = "after create, hp " + std::to_string(int(l.hpAtCreate));
    l.hp /= 2;
});

TEST(EngineCreate, DefaultsThenOverridesThenCreationHandlerThenSnippet) {
    EngineWorld w;
    w.assets.addSprite(boxSprite("spr_box", 8, 8));
    auto& plain = w.world.create<Layered>(1, 2, 3);
    EXPECT_EQ(plain.hpAtCreate, 3);
    // The set-up function runs between the constructor and onCreate, so the handler sees 9, not 3.
    auto& over = w.world.create<Layered>(1, 2, 3, [](Layered& l) { l.hp = 9; });
    EXPECT_EQ(over.hpAtCreate, 9);
    EXPECT_EQ(over.startX, 1);
    EXPECT_EQ(over.depth, 3);

    Entity* e = w.world.createByName("Layered", 5, 6, 7,
                                     {{"hp", 8},
                                      {"sprite", "spr_box"},
                                      {"xScale", 2},
                                      {"blend", "#FF8000"},
                                      {"hspeed", -1.5},
                                      {"visible", false},
                                      {"nothing", 1}},
                                     "testHalveHp");
    ASSERT_NE(e, nullptr);
    auto& l = static_cast<Layered&>(*e);
    EXPECT_EQ(l.hpAtCreate, 8);
    EXPECT_EQ(l.snippetSaw, "after create, hp 8");
    // The constructor's 3 became 8 by the override, onCreate saw 8, and the snippet halved it
    // last.
    EXPECT_EQ(l.hp, 4);
    EXPECT_TRUE(l.spriteIs("spr_box"));
    EXPECT_EQ(l.xScale, 2);
    EXPECT_EQ(l.blend, Color::hex(0xFF8000));
    EXPECT_EQ(l.hspeed(), -1.5);
    EXPECT_EQ(l.direction(), 180);
    EXPECT_FALSE(l.visible);
    // An unknown field is logged and skipped, while the other overrides still apply.
    EXPECT_EQ(w.world.stepLog(), std::vector<std::string>{"Layered has no field nothing"});
    EXPECT_EQ(w.world.countNamed("Layered"), 3);
    // An unknown kind gives null, but an unusable value for a known field throws, so callers face
    // both.
    EXPECT_EQ(w.world.createByName("NoSuchKind", 0, 0, 0), nullptr);
    EXPECT_THROW(w.world.createByName("Layered", 0, 0, 0, {{"hp", "lots"}}), AssetError);
}

class Mortal : public Entity {
    EB_KIND(Mortal)
  public:
    bool removeInStep = false;
    bool ranAfterRemove = false;
    std::string name;
    void onStep() override {
        if (!removeInStep) return;
        // Runs onDestroy before it returns and drops the entity from counts at once. The object
        // itself lasts until the handler ends, so the lines below can still use its members and
        // world().
        remove();
        ranAfterRemove = true;
        events.push_back("count in step " + std::to_string(world().count<Mortal>()));
    }
    void onDestroy() override { events.push_back("destroy " + name); }
    void onRoomEnd() override { events.push_back("roomend " + name); }
    void onEndStep() override { events.push_back("endstep " + name); }
};

TEST(EngineRemove, RemovedEntityFinishesItsHandlerThenTakesPartInNothing) {
    EngineWorld w;
    auto& a = w.world.create<Mortal>(0, 0, 0, [](Mortal& m) {
        m.name = "a";
        m.removeInStep = true;
    });
    w.world.create<Mortal>(0, 0, 0, [](Mortal& m) { m.name = "b"; });
    const Ref<Mortal> ra = a.ref<Mortal>();
    EXPECT_TRUE(w.world.exists(ra));
    events.clear();
    w.world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"destroy a", "count in step 1", "endstep b"}));
    EXPECT_FALSE(w.world.exists(ra));
    EXPECT_EQ(w.world.get(ra), nullptr);
    EXPECT_TRUE(bool(ra)); // the reference stays; it resolves to nothing
    EXPECT_EQ(w.world.count<Mortal>(), 1);
    EXPECT_EQ(w.world.allEntities().size(), 1u);
}

TEST(EngineRemove, LeavingTheRoomRunsRoomEndWithoutDestruction) {
    EngineWorld w;
    w.world.create<Mortal>(0, 0, 0, [](Mortal& m) { m.name = "a"; });
    auto& keep = w.world.create<Mortal>(0, 0, 0, [](Mortal& m) {
        m.name = "kept";
        m.persistent = true;
    });
    w.world.create<Mortal>(0, 0, 0, [](Mortal& m) { m.name = "c"; });
    events.clear();
    w.world.restartRoom();
    w.world.step();
    // The step completes first; then onRoomEnd runs for all three, the persistent one included,
    // and no destroy is logged.
    EXPECT_EQ(events, (std::vector<std::string>{"endstep a", "endstep kept", "endstep c", "roomend a",
                                                "roomend kept", "roomend c"}));
    ASSERT_EQ(w.world.allEntities().size(), 1u);
    // Compares addresses: the persistent entity is carried over as the same object, not rebuilt.
    EXPECT_EQ(w.world.allEntities()[0], &keep);
}

TEST(EngineRemove, EndProgramRunsRoomEndAfterTheStep) {
    EngineWorld w;
    w.world.create<Mortal>(0, 0, 0, [](Mortal& m) { m.name = "a"; });
    w.world.endProgram();
    events.clear();
    EXPECT_FALSE(w.world.ended());
    w.world.step();
    EXPECT_TRUE(w.world.ended());
    EXPECT_EQ(events, (std::vector<std::string>{"endstep a", "roomend a"}));
    events.clear();
    w.world.step(); // an ended world runs no more steps
    EXPECT_TRUE(events.empty());
}

TEST(EngineRemove, ClosingTheWindowEndsTheProgramAfterThatStep) {
    EngineWorld w;
    w.world.create<Mortal>(0, 0, 0, [](Mortal& m) { m.name = "a"; });
    // Ends the program as endProgram() does, but through the input state.
    w.input.state.quitRequested = true;
    events.clear();
    w.world.step();
    EXPECT_TRUE(w.world.ended());
    EXPECT_EQ(events, (std::vector<std::string>{"endstep a", "roomend a"}));
}

TEST(EngineSuspend, SuspendedEntitiesArePassedByUntilResumed) {
    EngineWorld w;
    auto& pause = w.world.create<Ticker>(0, 0, 0, [](Ticker& k) { k.name = "pause"; });
    auto& m = w.world.create<Mortal>(0, 0, 0, [](Mortal& x) { x.name = "m"; });
    w.world.create<Ticker>(0, 0, 0, [](Ticker& k) {
        k.name = "t";
        k.timers[0] = 1;
    });
    w.world.suspendAllExcept(pause);
    events.clear();
    // The last Ticker's timer was due on the first of these steps; suspension holds it at 1.
    w.steps(2);
    EXPECT_TRUE(events.empty());
    // Counts pass over suspended entities, so the one Ticker counted next is pause.
    EXPECT_EQ(w.world.count<Mortal>(), 0);
    EXPECT_EQ(w.world.count<Ticker>(), 1);
    EXPECT_TRUE(m.suspended());
    EXPECT_EQ(w.world.allEntities().size(), 3u); // the trace still lists them
    // Resumes one kind only, so t stays suspended.
    w.world.resume<Mortal>();
    w.world.step();
    EXPECT_EQ(events, std::vector<std::string>{"endstep m"});
    w.world.resumeAll();
    events.clear();
    w.world.step();
    // Steps 0 to 2 took nothing off t's timer, so it goes from 1 to 0 on step 3.
    EXPECT_EQ(events, (std::vector<std::string>{"t:0@3", "endstep m"}));
}

} // namespace
