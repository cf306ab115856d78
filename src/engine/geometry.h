#pragma once
// Angles are degrees, 0 pointing right, counterclockwise, y growing downward.
#include <cmath>
#include <numbers>

inline constexpr double kDegToRad = std::numbers::pi / 180.0;

// Angle brought into [0, 360).
double wrapAngle(double degrees);
// Direction from (x1, y1) to (x2, y2), in [0, 360); 0 when the points coincide.
double pointDirection(double x1, double y1, double x2, double y2);
double pointDistance(double x1, double y1, double x2, double y2);
// Smallest signed difference a - b, in (-180, 180].
double angleDifference(double a, double b);
// Cosine and sine of an angle in degrees, exact at the multiples of 90 (so a speed along
// direction 90 has no stray hspeed of 1e-16).
double dcos(double degrees);
double dsin(double degrees);
// The offset of the point d px along angle a: (d cos a, -d sin a).
inline double lengthdirX(double d, double a) { return d * dcos(a); }
inline double lengthdirY(double d, double a) { return -d * dsin(a); }

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    // No area: an entity without a sprite or mask, a fully transparent mask, a zero scale.
    bool empty() const { return !(left < right && top < bottom); }
    bool overlaps(const Box& o) const {
        return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(double px, double py) const { return px >= left && px < right && py >= top && py < bottom; }
};
// Gap between two boxes: 0 when they overlap or touch, else the shortest distance.
double boxGap(const Box& a, const Box& b);
