/*
 * Expands one seed into four state words that each draw then advances; the other draws get their
 * bits through next(), so the order of calls decides every result.
 */
#include "tools/exercise/exercise_random.h"

#include <cassert>

namespace exercise {

namespace {

// Advances x itself, so repeated calls on one variable give successive words.
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) {
    for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    // Taken before state_[1] is overwritten below.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

// 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
double Random::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double Random::uniform(double low, double high) { return low + (high - low) * unit(); }

int Random::index(int count) {
    assert(count >= 1);
    const auto n = static_cast<std::uint64_t>(count);
    // Draws above the largest multiple of n are thrown back, so every whole
    // number is equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    // For n = 5 the limit is 2^64 - 1, so just that one value is redrawn.
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return static_cast<int>(x % n);
}

}  // namespace exercise
