#pragma once
// Pitch change by resampling: a clip read faster or slower than its rate sounds higher or lower.
// Linear interpolation; the synthesised loops are band-limited so that reading them up to 3x
// faster stays clear of the output's Nyquist frequency.

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

struct ResampleResult {
    double phase = 0.0;       ///< read position after the call, in source frames
    std::size_t written = 0;  ///< output frames produced (all of them for a loop)
    bool ended = false;       ///< a one-shot source ran out
};

/// Fills `out` by reading `source` from `phase` with a step (source frames per output frame) that
/// moves linearly from stepFrom to stepTo across the block, so per-block pitch changes glide.
/// A looping source wraps (its last frame is followed by its first); a one-shot stops at its end
/// and leaves the rest of `out` untouched.
ResampleResult resample(std::span<const float> source, double phase, double stepFrom, double stepTo, bool loop,
                        std::span<float> out);

/// The whole one-shot source played `ratio` times faster: ceil(frames / ratio) frames.
std::vector<float> resampled(std::span<const float> source, double ratio);

}  // namespace engine
