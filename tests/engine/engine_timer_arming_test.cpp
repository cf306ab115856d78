// A timer armed during the timer phase, by its own entity or another, starts counting at the
// next step: "arm for 1 step" fires one step later, never in the same phase. However a timer is
// written, and whenever, it runs and fires in creation order.
#include "engine/world.h"
#include "engine_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

std::vector<std::string> fired;

class Chain : public Entity {
    EB_KIND(Chain)
  public:
    std::string name;
    Ref<Chain> other;
    void onTimer(int n) override {
        fired.push_back(name + ":" + std::to_string(n) + "@" + std::to_string(world().stepNumber()));
        if (n == 0) {
            timers[1] = 1;                                       // a later timer of the same entity
            if (Chain* o = world().get(other)) o->timers[2] = 1; // another entity, later in order
        }
    }
};

} // namespace

TEST(EngineTimers, TimersArmedDuringThePhaseStartCountingNextStep) {
    EngineWorld w;
    auto& a = w.world.create<Chain>(0, 0, 0, [](Chain& c) {
        c.name = "a";
        c.timers[0] = 1;
    });
    auto& b = w.world.create<Chain>(0, 0, 0, [](Chain& c) { c.name = "b"; });
    a.other = b.ref<Chain>();
    fired.clear();
    w.world.step();
    EXPECT_EQ(fired, std::vector<std::string>{"a:0@0"});
    w.world.step();
    EXPECT_EQ(fired, (std::vector<std::string>{"a:0@0", "a:1@1", "b:2@1"}));
}

namespace {

// Armed before it joins a world: in its constructor.
class EarlyChain : public Entity {
    EB_KIND(EarlyChain)
  public:
    EarlyChain() { timers[6] = 2; }
    void onTimer(int n) override {
        fired.push_back("early:" + std::to_string(n) + "@" + std::to_string(world().stepNumber()));
    }
};

} // namespace

TEST(EngineTimers, EveryWayOfWritingATimerStartsIt) {
    struct Case {
        const char* how;
        std::function<void(Chain&)> write; // between steps, on an entity idle for a while
    };
    const Case cases[] = {
        {"assigned", [](Chain& c) { c.timers[3] = 2; }},
        {"added to", [](Chain& c) { c.timers[3] += 3; }}, // -1 + 3
        {"copied from another",
         [](Chain& c) {
             c.timers[5] = 2;
             c.timers[3] = c.timers[5];
             c.timers[5] = -1;
         }},
        {"written in a loop over them all",
         [](Chain& c) {
             int k = 0;
             for (double& t : c.timers) t = k++ == 3 ? 2 : -1;
         }},
        {"restored as a whole",
         [](Chain& c) {
             Timers::Values v;
             v.fill(-1);
             v[3] = 2;
             c.timers = v;
         }},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        auto& e = w.world.create<Chain>(0, 0, 0, [](Chain& k) {
            k.name = "e";
            k.timers[3] = 1; // runs out at once, then the entity has no timer for a while
        });
        w.steps(4);
        fired.clear();
        c.write(e);
        w.steps(3);
        EXPECT_EQ(fired, std::vector<std::string>{"e:3@5"}) << c.how;
    }
    EngineWorld w;
    w.world.create<EarlyChain>(0, 0, 0);
    fired.clear();
    w.steps(3);
    EXPECT_EQ(fired, std::vector<std::string>{"early:6@1"});
}

TEST(EngineTimers, AnEntityArmingLaterStillFiresInCreationOrder) {
    EngineWorld w;
    std::vector<Chain*> c;
    for (const char* name : {"a", "b", "c", "d"})
        c.push_back(&w.world.create<Chain>(0, 0, 0, [&](Chain& k) { k.name = name; }));
    c[3]->timers[4] = 4; // the newest first, then older ones, all for the same step
    w.world.step();
    c[1]->timers[4] = 3;
    w.world.step();
    c[2]->timers[4] = 1;
    c[0]->timers[4] = 2;
    c[0]->timers[8] = 2;
    fired.clear();
    w.steps(3);
    EXPECT_EQ(fired, (std::vector<std::string>{"c:4@2", "a:4@3", "a:8@3", "b:4@3", "d:4@3"}));
    fired.clear();
    c[1]->timers[4] = 1; // and again, once all had gone idle
    c[0]->timers[4] = 1;
    w.world.step();
    EXPECT_EQ(fired, (std::vector<std::string>{"a:4@5", "b:4@5"}));
}

TEST(EngineTimers, ARemovedEntitysTimersNeverFire) {
    EngineWorld w;
    auto& a = w.world.create<Chain>(0, 0, 0, [](Chain& k) {
        k.name = "a";
        k.timers[0] = 1; // would arm its other's timer 2
    });
    auto& b = w.world.create<Chain>(0, 0, 0, [](Chain& k) {
        k.name = "b";
        k.timers[3] = 1;
    });
    auto& c = w.world.create<Chain>(0, 0, 0, [](Chain& k) {
        k.name = "c";
        k.timers[3] = 2;
    });
    a.other = b.ref<Chain>();
    fired.clear();
    b.remove(); // between steps, with a timer due: a's handler no longer finds it either
    w.world.step();
    c.remove(); // with a timer due at the next step
    w.steps(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"a:0@0", "a:1@1"}));
}
