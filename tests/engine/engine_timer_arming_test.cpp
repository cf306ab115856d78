// A timer armed during the timer phase, by its own entity or another, starts counting at the
// next step: "arm for 1 step" fires one step later, never in the same phase.
#include "engine/world.h"
#include "engine_fixture.h"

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
