// The random draws of the exercise set, the same on every machine.
//
// The standard library's distributions may give different numbers with
// different libraries, so the tool draws with its own generator: xoshiro256**
// seeded through splitmix64, and uniform numbers made from its bits with exact
// arithmetic only (no logarithm, no trigonometry).
//
//   exercise::Random random(seed);
//   double share = random.uniform(0.8, 1.2);
//   int pick = random.index(5);  // 0..4
#pragma once

#include <array>
#include <cstdint>

namespace exercise {

class Random {
public:
    explicit Random(std::uint64_t seed);

    // The next 64 raw bits.
    std::uint64_t next();
    // A value in [0, 1) with 53 random bits.
    double unit();
    // A value in [low, high).
    double uniform(double low, double high);
    // A whole number in [0, count), count >= 1, without modulo bias.
    int index(int count);

private:
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace exercise
