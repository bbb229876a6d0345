#pragma once
// Seedable random numbers with a fixed algorithm (the same seed gives the same run everywhere).

#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    /// Float in [0, 1).
    static float value();

private:
    static std::uint64_t next();
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace engine
