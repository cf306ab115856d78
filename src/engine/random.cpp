#include "engine/random.h"

#include <bit>
#include <cmath>

std::uint64_t mixBits(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {
std::uint64_t splitmix64(std::uint64_t& state) { return mixBits(state += 0x9E3779B97F4A7C15ull); }
} // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t sm = seed;
    for (auto& word : s_) word = splitmix64(sm);
}

// xoshiro256**: small, fast and the same on every machine.
std::uint64_t Random::next() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
}

double Random::unit() { return double(next() >> 11) * 0x1.0p-53; }

double Random::real(double a, double b) {
    const double r = a + (b - a) * unit();
    // Rounding can land on b when the range is wide; keep the upper end open.
    return (r >= b && b > a) ? std::nextafter(b, a) : r;
}

double Random::below(double n) { return real(0, n); }

int Random::integer(int a, int b) {
    if (b < a) std::swap(a, b);
    const std::uint64_t range = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (~std::uint64_t(0) / range) * range;
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return int(std::int64_t(a) + std::int64_t(r % range));
}
