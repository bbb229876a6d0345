/*
 * Draws numbers from one shared state that each draw moves on, so a result depends on the seed and
 * on how many draws came before it.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::seed(std::uint64_t seed) {
    state_ = seed + 0x9e3779b97f4a7c15ULL;
    next();
}

// splitmix64: tiny, fast and good enough for gameplay randomness.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting: INT_MIN to INT_MAX would overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(next() % span));
}

float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24); }

float Random::range(float minInclusive, float maxInclusive) {
    // Dividing by the largest 24-bit draw lets the top draw cover the full width.
    return minInclusive +
           (maxInclusive - minInclusive) * static_cast<float>(next() >> 40) / static_cast<float>((1ULL << 24) - 1);
}

}  // namespace engine
