#include "game_rig.h"

#include "engine/world.h"
#include "game/categories.h"
#include "startup/movement.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {
using namespace startup_test;

class Mover : public Entity {
    EB_KIND(Mover)
};
class Block : public Entity {
    EB_KIND(Block)
};
class Bumpy : public Entity {
    EB_KIND(Bumpy)
  public:
    static constexpr unsigned categories = Category::Bumper;
};

struct GtfoRig : GameRig {
    GtfoRig() { boxSprite(*assets, "spr_test_pixel", 1, 1); }
    Mover& mover(double x, double y) {
        return world.create<Mover>(x, y, 0, [](Mover& m) { m.setSprite("spr_test_pixel"); });
    }
    // A block covering the pixels [x, x + w) x [y, y + h).
    template <class K = Block> K& block(double x, double y, double w = 1, double h = 1) {
        return world.create<K>(x, y, 0, [w, h](K& b) {
            b.setSprite("spr_test_pixel");
            b.xScale = w;
            b.yScale = h;
        });
    }
    // Runs one gtfo in a step of its own, so the log holds only its lines.
    template <class F> void inStep(F&& f) {
        world.create<StepJob>(0, 0, 0, [&](StepJob& r) { r.job = f; });
        run(1);
    }
};

constexpr double X0 = 50, Y0 = 60;

TEST(StartupMovement, NothingTouchedMeansNoMoveAndNoLog) {
    GtfoRig rig;
    Mover& m = rig.mover(X0, Y0);
    rig.block(X0 + 1, Y0); // right next to it, not overlapping
    rig.inStep([&] { gtfo<Block>(m); });
    EXPECT_EQ(m.x, X0);
    EXPECT_EQ(m.y, Y0);
    EXPECT_TRUE(rig.log().empty());
}

TEST(StartupMovement, StrideFirstFreePointIsUpLeft) {
    // A stride below 1 searches as a stride of 1; a stride of 2 still counts rings, not pixels.
    for (auto [stride, expectedX, expectedY] :
         {std::tuple{1.0, X0 - 1, Y0 - 1}, std::tuple{0.0, X0 - 1, Y0 - 1}, std::tuple{-3.0, X0 - 1, Y0 - 1},
          std::tuple{2.0, X0 - 2, Y0 - 2}}) {
        SCOPED_TRACE(stride);
        GtfoRig rig;
        Mover& m = rig.mover(X0, Y0);
        rig.block(X0, Y0);
        rig.inStep([&, s = stride] { gtfo<Block>(m, s); }); // a copy: Clang 14 cannot capture a binding
        EXPECT_EQ(m.x, expectedX);
        EXPECT_EQ(m.y, expectedY);
        EXPECT_EQ(rig.log(), std::vector<std::string>{"Got the F out after 1 cycles"});
    }
}

TEST(StartupMovement, RingOrderIsColumnsLeftToRightTopFirst) {
    using Offsets = std::set<std::pair<int, int>>;
    struct Case {
        Offsets free;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {{{-1, 0}, {1, 0}}, {-1, 0}},  // left before right
        {{{-1, 1}, {1, -1}}, {-1, 1}}, // the whole left column before the top row
        {{{0, -1}, {0, 1}}, {0, -1}},  // inner columns: top before bottom
        {{{0, 1}, {1, -1}}, {0, 1}},   // an inner column before the right column
        {{{1, 1}}, {1, 1}},            // the last point of the ring
    };
    for (const Case& c : cases) {
        GtfoRig rig;
        Mover& m = rig.mover(X0, Y0);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (!c.free.count({dx, dy})) rig.block(X0 + dx, Y0 + dy);
        rig.inStep([&] { gtfo<Block>(m); });
        EXPECT_EQ(m.x, X0 + c.expected.first) << c.expected.first << "," << c.expected.second;
        EXPECT_EQ(m.y, Y0 + c.expected.second) << c.expected.first << "," << c.expected.second;
        EXPECT_EQ(rig.log(), std::vector<std::string>{"Got the F out after 1 cycles"});
    }
}

TEST(StartupMovement, SearchStopsAtRing32) {
    { // Buried 40 deep: the first point of ring 32 is the last one tried.
        GtfoRig rig;
        Mover& m = rig.mover(X0 + 100, Y0 + 100);
        rig.block(X0 + 60, Y0 + 60, 81, 81);
        rig.inStep([&] { gtfo<Block>(m); });
        EXPECT_EQ(m.x, X0 + 100 - 32);
        EXPECT_EQ(m.y, Y0 + 100 - 32);
        EXPECT_EQ(rig.log(), std::vector<std::string>{"Couldn't get F out after 32 cycles"});
    }
    { // Buried 31 deep: ring 32's first point is free and wins.
        GtfoRig rig;
        Mover& m = rig.mover(X0 + 100, Y0 + 100);
        rig.block(X0 + 100 - 31, Y0 + 100 - 31, 63, 63);
        rig.inStep([&] { gtfo<Block>(m); });
        EXPECT_EQ(m.x, X0 + 100 - 32);
        EXPECT_EQ(m.y, Y0 + 100 - 32);
        EXPECT_EQ(rig.log(), std::vector<std::string>{"Got the F out after 32 cycles"});
    }
}

TEST(StartupMovement, CategoryAndKindIdFormsFindTheSameSpot) {
    GtfoRig rig;
    Mover& a = rig.mover(X0, Y0);
    rig.block<Bumpy>(X0 - 1, Y0 - 1, 2, 3); // leaves (x0 + 1, y0 - 1) as the first free point
    rig.inStep([&] { gtfoCategory(a, Category::Bumper); });
    EXPECT_EQ(a.x, X0 + 1);
    EXPECT_EQ(a.y, Y0 - 1);
    a.x = X0, a.y = Y0;
    rig.inStep([&] { gtfoKind(a, kindIdOf<Bumpy>()); });
    EXPECT_EQ(a.x, X0 + 1);
    EXPECT_EQ(a.y, Y0 - 1);
    // Other kinds do not count.
    a.x = X0, a.y = Y0;
    rig.inStep([&] { gtfo<Block>(a); });
    EXPECT_EQ(a.x, X0);
    EXPECT_TRUE(rig.log().empty());
}

TEST(StartupMovement, MapValueIsAnUnclampedLine) {
    struct Case {
        double v, in1, in2, out1, out2, expected;
    };
    const Case cases[] = {
        {0, 0, 96, 96, 0, 96}, // mirror: first end to first end
        {96, 0, 96, 96, 0, 0}, // second end to second end
        {24, 0, 96, 96, 0, 72},
        {-48, 0, 96, 96, 0, 144}, // beyond the ends it extrapolates
        {450, 0, 300, 1, 0.1, 1 - 1.5 * 0.9},
        {8, 0, 4, 0.5, 1, 1.5},
        {0, 0, 48, 0.5, 0, 0.5},
        {5, 10, 0, 0, 1, 0.5}, // a downward input range
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(map_value(c.v, c.in1, c.in2, c.out1, c.out2), c.expected)
            << c.v << " in " << c.in1 << ".." << c.in2;
    // A zero-width input range gives the first output end rather than a NaN.
    EXPECT_EQ(map_value(3, 2, 2, -2.5, 0), -2.5);
}

} // namespace
