// The engine's own lists: members of a category, the solids a bounce looks at, group walks
// while the room changes under them, and the draw order kept from step to step.
#include "engine/world.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace enginetest;

namespace {

// Two categories of the test's own.
constexpr unsigned kKnobs = 1u << 0;
// Each category is one bit, so masks combine with |: kKnobs | kTabs is 3 and selects members of
// either.
constexpr unsigned kTabs = 1u << 1;

class Slab : public Entity {
    EB_KIND(Slab)
};
class Pellet : public Entity {
    EB_KIND(Pellet)
};
class Knob : public Entity {
    EB_KIND(Knob)
  public:
    static constexpr unsigned categories = kKnobs;
};
class Tab : public Entity {
    EB_KIND(Tab)
  public:
    static constexpr unsigned categories = kTabs;
};
class KnobTab : public Entity {
    EB_KIND(KnobTab)
  public:
    // Carries both bits, so a walk over either category meets it, and a walk over both at once
    // must still meet it just once.
    static constexpr unsigned categories = kKnobs | kTabs;
};
// Solid from its constructor, before any world knows it.
class BornSolid : public Entity {
    EB_KIND(BornSolid)
  public:
    BornSolid() { solid = true; }
};

struct ListWorld : EngineWorld {
    ListWorld() {
        assets.addSprite(boxSprite("spr_wall", 8, 8));
        assets.addSprite(discSprite("spr_ball", 4));
    }
    // The sprite and scale are set in the creation callback; callers use the returned reference
    // for whatever should change after creation, such as the solid flag.
    template <class T> T& make(double x, double y, double xs = 1, double ys = 1) {
        return world.create<T>(x, y, 0, [&](T& e) {
            e.setSprite("spr_wall");
            e.xScale = xs, e.yScale = ys;
        });
    }
    // A ball just moved right into a wall at x = 40: whether a bounce sends it back.
    bool bouncesBack(Pellet& ball) {
        // Places the ball by hand instead of stepping. Its radius is 2, so it spans 35 to 39 at
        // prevX, clear of the wall, and 37 to 41 at x, overlapping it. Position and velocity are
        // set afresh on each call, so a case may bounce the same ball twice.
        ball.prevX = 37, ball.prevY = 50;
        ball.x = 39, ball.y = 50;
        ball.setVelocity(1, 0);
        world.bounce(ball);
        return ball.hspeed() < 0;
    }
};

TEST(EngineLists, BounceSeesEverySolidHoweverItBecameSo) {
    struct Case {
        const char* how;
        bool bounces;
        // Lambdas without captures convert to this plain function pointer. The ball is passed in
        // for the case that needs a bounce halfway through its setup.
        void (*arrange)(ListWorld&, Pellet& ball);
    };
    const Case cases[] = {
        {"made solid after creation", true,
         [](ListWorld& w, Pellet&) { w.make<Slab>(40, 0, 1, 20).solid = true; }},
        {"solid in its overrides", true,
         [](ListWorld& w, Pellet&) {
             w.world.create<Slab>(40, 0, 0, [](Slab& s) {
                 s.setSprite("spr_wall");
                 s.yScale = 20;
                 s.solid = true;
             });
         }},
        {"solid from its constructor", true,
         [](ListWorld& w, Pellet&) {
             w.world.create<BornSolid>(40, 0, 0, [](BornSolid& s) {
                 s.setSprite("spr_wall");
                 s.yScale = 20;
             });
         }},
        {"never solid", false, [](ListWorld& w, Pellet&) { w.make<Slab>(40, 0, 1, 20); }},
        {"solid, then not", false,
         [](ListWorld& w, Pellet&) {
             auto& s = w.make<Slab>(40, 0, 1, 20);
             s.solid = true;
             s.solid = false;
         }},
        {"solid again after a bounce that found it not", true,
         [](ListWorld& w, Pellet& ball) {
             auto& s = w.make<Slab>(40, 0, 1, 20);
             s.solid = true;
             s.solid = false;
             // This bounce makes the engine look for solids while the slab is not one; setting the
             // flag afterwards must still bring it back into account.
             EXPECT_FALSE(w.bouncesBack(ball));
             s.solid = true;
         }},
        {"copied from a solid one", true,
         [](ListWorld& w, Pellet&) {
             // At x = 200 this slab is far out of the ball's reach, so a bounce can only come from
             // the near slab that receives the copied flag.
             auto& far = w.make<Slab>(200, 0);
             far.solid = true;
             w.make<Slab>(40, 0, 1, 20).solid = far.solid;
         }},
        {"solid but removed", false,
         [](ListWorld& w, Pellet&) {
             auto& s = w.make<Slab>(40, 0, 1, 20);
             s.solid = true;
             s.remove();
         }},
        {"solid, removed, the room stepped on", false,
         [](ListWorld& w, Pellet&) {
             auto& s = w.make<Slab>(40, 0, 1, 20);
             s.solid = true;
             s.remove();
             w.world.step(); // its storage goes
         }},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the solids of one out of the next.
        ListWorld w;
        auto& ball = w.world.create<Pellet>(0, 0, 0, [](Pellet& p) { p.setSprite("spr_ball"); });
        c.arrange(w, ball);
        EXPECT_EQ(w.bouncesBack(ball), c.bounces) << c.how;
    }
}

TEST(EngineLists, CategoryMembersStayInCreationOrderAsTheyComeAndGo) {
    ListWorld w;
    auto& a = w.make<Knob>(0, 0);
    w.make<Tab>(0, 0);
    auto& both = w.make<KnobTab>(4, 0);
    auto& b = w.make<Knob>(2, 0);
    auto& probe = w.world.create<Pellet>(3, 3, 0, [](Pellet& p) { p.setSprite("spr_ball"); });
    auto members = [&](unsigned category) {
        std::vector<Entity*> out;
        w.world.forEachCategory(category, [&](Entity& e) { out.push_back(&e); });
        return out;
    };
    // The order is by creation across kinds: the KnobTab stands between the two Knobs instead of
    // after them.
    EXPECT_EQ(members(kKnobs), (std::vector<Entity*>{&a, &both, &b}));
    EXPECT_EQ(members(kTabs).size(), 2u);
    // Three knobs and two tabs make four, not five, because the KnobTab belongs to both.
    EXPECT_EQ(members(kKnobs | kTabs).size(), 4u);
    EXPECT_EQ(w.world.countCategory(kKnobs), 3);
    // The probe spans 1 to 5 on each axis and touches all three knobs, so the answer shows that
    // the earliest created one wins.
    EXPECT_EQ(w.world.touchingCategory(probe, probe.x, probe.y, kKnobs), &a);
    EXPECT_EQ(w.world.nearestCategory(kKnobs, 9, 0), &both);

    // Removal counts at once: the next query passes over this knob although no step has run yet.
    a.remove();
    EXPECT_EQ(w.world.touchingCategory(probe, probe.x, probe.y, kKnobs), &both);
    w.world.step(); // a's storage goes; a newcomer joins at the end
    auto& c = w.make<Knob>(-20, 0);
    EXPECT_EQ(members(kKnobs), (std::vector<Entity*>{&both, &b, &c}));
    EXPECT_EQ(w.world.nearestCategory(kKnobs, -12, 0), &c);
    EXPECT_EQ(w.world.countCategory(kKnobs), 3);
    // An empty mask shares no bit with any category, so it matches nothing.
    EXPECT_EQ(w.world.countCategory(0u), 0);
}

std::vector<std::string> touches;

// Touch handlers for one category and for two at once.
class Feeler : public Entity {
    EB_KIND(Feeler)
  public:
    // The order of these entries matters: every hit of the first is handled before the second
    // begins, which is why the expected list ends with "bumper Knob" even though that knob was
    // already met.
    void declareCollisions(Collisions& c) override {
        c.on(kKnobs | kTabs, &Feeler::either);
        c.on(kKnobs, &Feeler::bumper);
    }
    void either(Entity& e) { touches.push_back("either " + std::string(e.kindName())); }
    void bumper(Entity& e) { touches.push_back("bumper " + std::string(e.kindName())); }
};

TEST(EngineLists, AnEntryForTwoCategoriesAndOneForOneEachSeeTheirOwnMembers) {
    ListWorld w;
    w.make<Tab>(0, 0);
    w.make<Knob>(2, 0);
    w.make<Feeler>(1, 1);
    touches.clear();
    w.world.step();
    EXPECT_EQ(touches, (std::vector<std::string>{"either Tab", "either Knob", "bumper Knob"}));
}

TEST(EngineLists, GroupWalksVisitThoseThatStoodWhenTheyBegan) {
    ListWorld w;
    for (int i = 0; i < 3; ++i) w.make<Knob>(i, 0);
    int kinds = 0, categories = 0;
    // Each visit makes many more, enough to move the lists being walked.
    w.world.forEach<Knob>([&](Knob&) {
        ++kinds;
        for (int i = 0; i < 100; ++i) w.make<Knob>(0, 0);
    });
    w.world.forEachCategory(kKnobs, [&](Entity& e) {
        ++categories;
        // The entity being visited is removed during its own visit; the walk must carry on to the
        // others.
        if (categories == 1) e.remove();
        for (int i = 0; i < 100; ++i) w.make<Knob>(0, 0);
    });
    EXPECT_EQ(kinds, 3);
    // The second walk starts with the 3 original knobs and the 300 made by the first, and visits
    // none of those it makes itself.
    EXPECT_EQ(categories, 303);
    // The 303 that stood, plus 100 for each of 303 visits, less the one removed: 30602. The
    // removed one is left out without waiting for a step.
    EXPECT_EQ(w.world.count<Knob>(), 303 + 303 * 100 - 1);
}

// Draws itself as its own number.
class Numbered : public Entity {
    EB_KIND(Numbered)
  public:
    int number = 0;
    void onDraw(Draw&) override { drawn->push_back(number); }
    // Must be set before the first step that draws this entity, since onDraw uses it unchecked;
    // the test does so in the creation callback.
    std::vector<int>* drawn = nullptr;
};

// Arrivals at a few depths are sorted one way, at many another: both are checked.
class DrawOrderSteps : public ::testing::TestWithParam<bool> {};

TEST_P(DrawOrderSteps, FollowDepthChangesArrivalsAndDepartures) {
    const bool manyDepths = GetParam();
    ListWorld w;
    std::vector<int> drawn;
    std::vector<Numbered*> all; // creation order
    Random& r = w.world.random();
    auto make = [&] {
        // The short list names 0.0 twice and has only four distinct depths, so ties are frequent
        // and creation order has to settle them.
        const double depth = manyDepths ? double(r.integer(-20, 20)) : r.choose({-1.0, 0.0, 0.0, 3.0, 3.5});
        all.push_back(&w.world.create<Numbered>(0, 0, depth, [&](Numbered& e) {
            e.number = int(all.size());
            e.drawn = &drawn;
            e.setSprite("spr_wall");
        }));
    };
    for (int i = 0; i < 40; ++i) make();
    for (int step = 0; step < 60; ++step) {
        // Some change their depth (to one others have, too), some go, some come, some hide.
        for (Numbered* e : all) {
            const int roll = r.integer(0, 19);
            if (roll == 0) e->depth = r.choose({-1.0, 0.0, 3.0, 7.0});
            else if (roll == 1)
                e->remove();
            else if (roll == 2)
                e->visible = !e->visible;
        }
        // Newcomers are made after the loop above, as make() appends to the vector that loop
        // walks. They are expected to be drawn in the very next step.
        for (int i = r.integer(0, manyDepths ? 12 : 3); i > 0; --i) make();
        std::vector<const Numbered*> expected;
        for (const Numbered* e : all)
            if (!e->removed() && e->visible) expected.push_back(e);
        // Greater depth is drawn first, and the stable sort keeps creation order among equals:
        // depths 0, 3, 0 come out as second, first, third. An entity whose depth changes therefore
        // takes its place by age in the new group, not at the end.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Numbered* a, const Numbered* b) { return a->depth > b->depth; });
        std::vector<int> want;
        for (const Numbered* e : expected) want.push_back(e->number);
        // Has to come before the step, after which pointers to removed entities would dangle.
        // Erasing keeps the rest in creation order, which the next round's sort relies on.
        std::erase_if(all, [](const Numbered* e) { return e->removed(); }); // their storage goes
        drawn.clear();
        w.world.step();
        ASSERT_EQ(drawn, want) << "step " << step;
    }
}
INSTANTIATE_TEST_SUITE_P(EngineLists, DrawOrderSteps, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ManyDepths" : "FewDepths"; });

std::vector<std::string> pointerEvents;

class Hoverable : public Entity {
    EB_KIND(Hoverable)
  public:
    // The name is that of the actual object's kind, so a HoverableChild running this inherited
    // handler reports itself as "HoverableChild".
    void onPointerEnter() override { pointerEvents.push_back("enter " + std::string(Entity::kindName())); }
};
// Its handlers are its own business: the engine cannot see them, and asks it all the same.
class Secretive : public Entity {
    EB_KIND(Secretive)
    void onPointerLeave() override { pointerEvents.push_back("leave Secretive"); }
    // Not expected in the test below, because the press comes when the pointer has already left
    // this entity's box.
    void onPointerPress() override { pointerEvents.push_back("press Secretive"); }
};
// Hover handlers taken over from the kind it is made from.
class HoverableChild : public Hoverable {
    EB_KIND(HoverableChild)
};
class Clicker : public Entity {
    EB_KIND(Clicker)
  public:
    void onGlobalPress() override { pointerEvents.push_back("global Clicker"); }
};
// Lets createByName find the kind by its name.
EB_REGISTER_KIND(Clicker);

TEST(EngineLists, EveryKindWithPointerHandlersIsAskedWhereverItGotThem) {
    ListWorld w;
    w.make<Hoverable>(0, 0);
    w.make<Secretive>(0, 0);
    w.make<HoverableChild>(0, 0);
    w.make<Slab>(0, 0); // no handlers
    ASSERT_NE(w.world.createByName("Clicker", 0, 0, 0), nullptr);
    pointerEvents.clear();
    // The point (2, 2) lies inside all four stacked 8 x 8 boxes, and both hover kinds must hear of
    // it although they overlap.
    w.input.state.pointerX = 2, w.input.state.pointerY = 2;
    w.world.step();
    // Moving to x = 50 and pressing in the same step gives the leave first, then the global press,
    // which reaches the Clicker wherever the pointer is.
    w.input.state.pointerX = 50;
    w.input.state.pressed = true;
    w.world.step();
    EXPECT_EQ(pointerEvents, (std::vector<std::string>{"enter Hoverable", "enter HoverableChild",
                                                       "leave Secretive", "global Clicker"}));
}

} // namespace
