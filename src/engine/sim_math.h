#pragma once
// The trigonometry and distances the simulation uses, computed by our own code so that every
// build (GCC or Clang, glibc or the browser's C library) gets the same last bits and a replay
// plays the same everywhere. Accurate to within an ulp or so of the exact value; sin and cos
// are for the angles a game turns through (their reduction is exact for |x| below ~1e5).
namespace simmath {
double sin(double x);
double cos(double x);
double atan2(double y, double x);
double hypot(double x, double y); // sqrt is exactly rounded everywhere, so built on it
} // namespace simmath
