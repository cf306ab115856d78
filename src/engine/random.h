#pragma once
// The game's one seeded generator. The draw forms are our own code (not the standard
// distributions), so a seed gives the same run with every compiler and standard library.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Scrambles 64 bits so that nearby inputs give unrelated outputs (the generator's own seeding
// step; also good for deriving one seed from another).
std::uint64_t mixBits(std::uint64_t z);

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();            // 64 raw bits
    double unit();                   // uniform in [0, 1), 53 bits
    double real(double a, double b); // uniform in [a, b)
    double below(double n);          // uniform in [0, n)
    int integer(int a, int b);       // uniform in a..b, both ends included (unbiased)
    template <class T> T choose(std::initializer_list<T> options) {
        return options.begin()[integer(0, int(options.size()) - 1)];
    }
    template <class T> void shuffle(std::vector<T>& v) { // Fisher-Yates, uniform
        for (int i = int(v.size()) - 1; i > 0; --i)
            std::swap(v[std::size_t(i)], v[std::size_t(integer(0, i))]);
    }

    // The whole state, to start a generator exactly where another stood.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return s_; }
    void setState(const State& s) { s_ = s; }

  private:
    State s_{};
};
