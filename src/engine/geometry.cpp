/*
 * Stateless angle arithmetic in degrees, plus the gap between two boxes. dcos and dsin wrap their
 * angle first, so 450 and -270 both reach the exact test for 90.
 */
#include "engine/geometry.h"
#include "engine/sim_math.h"

#include <algorithm>

double wrapAngle(double degrees) {
    // NaN and the infinities become 0 here, since fmod would turn them into NaN.
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a >= 360.0) a = 0; // fmod of a tiny negative number rounds up to 360
    return a;
}

double dcos(double degrees) {
    const double a = wrapAngle(degrees);
    if (a == 0) return 1;
    if (a == 90 || a == 270) return 0;
    if (a == 180) return -1;
    return simmath::cos(a * kDegToRad);
}

double dsin(double degrees) {
    const double a = wrapAngle(degrees);
    if (a == 0 || a == 180) return 0;
    if (a == 90) return 1;
    if (a == 270) return -1;
    return simmath::sin(a * kDegToRad);
}

double pointDirection(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return 0;
    // dy is negated because y grows downward: (0, 0) to (0, -5) gives atan2(5, 0), which is 90,
    // up.
    return wrapAngle(simmath::atan2(-dy, dx) / kDegToRad);
}

double pointDistance(double x1, double y1, double x2, double y2) { return simmath::hypot(x2 - x1, y2 - y1); }

double angleDifference(double a, double b) {
    // fmod leaves d within (-360, 360), so one turn is enough: 350 - 10 = 340 becomes -20.
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    else if (d > 180)
        d -= 360;
    return d;
}

double boxGap(const Box& a, const Box& b) {
    const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
    const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
    return simmath::hypot(dx, dy);
}
