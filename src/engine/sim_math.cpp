/*
 * Builds sine, cosine, arctangent and distance from plain arithmetic and a few basic library
 * calls, leaving the library's own trigonometry out. sin and cos share one path: reduce splits the
 * angle into a quarter turn and a small remainder, and sinOfQuarter picks the kernel and sign.
 * atan2 settles zeros, infinities and NaN itself, then hands a ratio of magnitudes to atanPositive
 * and puts the quadrant back. Nothing keeps state between calls.
 */
#include "engine/sim_math.h"

#include <cmath>

namespace simmath {
namespace {

// Minimax polynomials on [-pi/4, pi/4] (the classic coefficients of the freely published
// reference library), and pi/2 in two parts for an exact reduction of small arguments.
constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
// The high part ends in zero bits, so its product with a small k is exact; the low part supplies
// what it lacks.
constexpr double kPio2Hi = 1.57079632673412561417e+00, kPio2Lo = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

double sinKernel(double x) {
    const double z = x * x;
    return x + x * z * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
}

double cosKernel(double x) {
    const double z = x * x;
    const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    const double hz = 0.5 * z, w = 1.0 - hz;
    // (1.0 - w) - hz recovers what rounding lost when w was formed, and is added back with the
    // small terms.
    return w + (((1.0 - w) - hz) + z * r);
}

// x = k * pi/2 + y with |y| <= pi/4 (about); returns k mod 4.
int reduce(double x, double& y) {
    const double k = std::nearbyint(x * kTwoOverPi);
    y = (x - k * kPio2Hi) - k * kPio2Lo;
    // fmod keeps the sign of k, so 4 is added before the remainder: k = -1 gives 3, and k = -4
    // gives 4, then 0.
    return int(std::fmod(k, 4.0) + 4) % 4;
}

// The arctangents of 0.5, 1, 1.5 and infinity, indexed by id, with the part each double cannot
// hold in kAtanLo.
constexpr double kAtanHi[4] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                               9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLo[4] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                               1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAt[11] = {
    3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
    -3.65315727442169155270e-02, 1.62858201153657823623e-02};
constexpr double kPi = 3.14159265358979311600e+00, kPiLo = 1.2246467991473531772e-16;

// atan of x >= 0.
double atanPositive(double x) {
    // Picks a nearby point c with a known arctangent and uses atan(x) = atan(c) + atan((x - c) /
    // (1 + c * x)), which keeps the polynomial's argument small. For x = 2, c is 1.5 and the new x
    // is 0.5 / 4 = 0.125.
    int id;
    if (x < 0.4375) {
        id = -1;
    } else if (x < 1.1875) {
        if (x < 0.6875) {
            id = 0;
            x = (2.0 * x - 1.0) / (2.0 + x);
        } else {
            id = 1;
            x = (x - 1.0) / (x + 1.0);
        }
    } else if (x < 2.4375) {
        id = 2;
        x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
        id = 3;
        x = -1.0 / x;
    }
    const double z = x * x, w = z * z;
    // Even and odd coefficients are summed apart in w, z squared; regrouping them would change the
    // last bits.
    const double s1 = z * (kAt[0] + w * (kAt[2] + w * (kAt[4] + w * (kAt[6] + w * (kAt[8] + w * kAt[10])))));
    const double s2 = w * (kAt[1] + w * (kAt[3] + w * (kAt[5] + w * (kAt[7] + w * kAt[9]))));
    if (id < 0) return x - x * (s1 + s2);
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

} // namespace

namespace {
// sin(k * pi/2 + y) for the quarter turn k (taken mod 4); cos is sin a quarter turn on.
double sinOfQuarter(int k, double y) {
    // cos passes k + 1, which can be 4, so the remainder is needed here too.
    switch (k % 4) {
    case 0:
        return sinKernel(y);
    case 1:
        return cosKernel(y);
    case 2:
        return -sinKernel(y);
    default:
        return -cosKernel(y);
    }
}
} // namespace

double sin(double x) {
    // Infinity minus itself is NaN, and a NaN stays one.
    if (!std::isfinite(x)) return x - x;
    double y;
    const int k = reduce(x, y);
    return sinOfQuarter(k, y);
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    double y;
    const int k = reduce(x, y);
    return sinOfQuarter(k + 1, y);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0) {
        // signbit also catches -0, which counts as the negative side: the result is pi with y's
        // sign.
        if (std::signbit(x)) return std::copysign(kPi, y);
        return y; // +-0 keeps its sign
    }
    if (x == 0) return std::copysign(kAtanHi[3], y);
    if (std::isinf(x) || std::isinf(y)) {
        // Infinities are settled here because inf / inf would be NaN. Two of them lie on a
        // diagonal, pi/4 or, with x negative, 3pi/4.
        const double a = std::isinf(x) ? (std::isinf(y) ? kAtanHi[1] : 0.0) : kAtanHi[3];
        const double r = std::isinf(x) && std::signbit(x) ? kPi - a : a;
        return std::copysign(r, y);
    }
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double t = atanPositive(ay / ax); // in [0, pi/2]
    const double r = std::signbit(x) ? kPi - (t - kPiLo) : t;
    return std::copysign(r, y);
}

double hypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    // Tested before NaN: an infinite side gives infinity whatever the other is.
    if (std::isinf(x) || std::isinf(y)) return INFINITY;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (x < y) {
        const double t = x;
        x = y;
        y = t;
    }
    // x is the larger side by now, so both are zero; ilogb has no usable exponent for zero.
    if (x == 0) return 0;
    // Scaled so that the squares neither overflow nor lose the smaller one in underflow.
    const double scale = std::ldexp(1.0, -std::ilogb(x));
    // For 4 and 3 the scale is 0.25: a = 1, b = 0.75, the root is 1.25, and dividing by the scale
    // gives 5.
    const double a = x * scale, b = y * scale;
    return std::sqrt(a * a + b * b) / scale;
}

} // namespace simmath
