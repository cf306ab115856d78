// Our own trigonometry stays within a couple of ulps of the C library's over the angles and
// distances the game uses, and keeps the special cases.
#include "engine/sim_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

double ulps(double a, double b) {
    if (a == b) return 0;
    return std::fabs(a - b) / std::fabs(std::nextafter(b, INFINITY) - b);
}

TEST(SimMath, MatchesTheLibraryToWithinTwoUlps) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> angle(-20, 20), coord(-400, 400);
    double worst[4] = {0, 0, 0, 0};
    for (int i = 0; i < 200000; ++i) {
        const double a = angle(rng), x = coord(rng), y = coord(rng);
        worst[0] = std::max(worst[0], std::fabs(simmath::sin(a) - std::sin(a)) / 0x1p-52);
        worst[1] = std::max(worst[1], std::fabs(simmath::cos(a) - std::cos(a)) / 0x1p-52);
        worst[2] = std::max(worst[2], ulps(simmath::atan2(y, x), std::atan2(y, x)));
        worst[3] = std::max(worst[3], ulps(simmath::hypot(x, y), std::hypot(x, y)));
    }
    // sin and cos measured against 2^-52 absolute (values near 0 have tiny ulps).
    EXPECT_LE(worst[0], 2);
    EXPECT_LE(worst[1], 2);
    EXPECT_LE(worst[2], 2);
    EXPECT_LE(worst[3], 1);
}

TEST(SimMath, SpecialCases) {
    EXPECT_EQ(simmath::atan2(0.0, 1.0), 0.0);
    EXPECT_EQ(simmath::atan2(0.0, -1.0), std::atan2(0.0, -1.0));
    EXPECT_EQ(simmath::atan2(1.0, 0.0), std::atan2(1.0, 0.0));
    EXPECT_EQ(simmath::atan2(-1.0, 0.0), std::atan2(-1.0, 0.0));
    EXPECT_EQ(simmath::atan2(1.0, 1.0), std::atan2(1.0, 1.0));
    EXPECT_EQ(simmath::hypot(3, 4), 5);
    EXPECT_EQ(simmath::hypot(0, 0), 0);
    EXPECT_EQ(simmath::hypot(1e300, 1e300), std::hypot(1e300, 1e300));
    EXPECT_EQ(simmath::sin(0), 0);
    EXPECT_EQ(simmath::cos(0), 1);
    EXPECT_TRUE(std::isnan(simmath::sin(INFINITY)));
}

} // namespace
