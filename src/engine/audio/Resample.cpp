/*
 * Reads a mono clip at a varying speed with linear interpolation. The caller keeps the returned
 * phase and passes it to the next call, which joins successive blocks without a jump; resampled
 * does a whole clip in one call.
 */
#include "engine/audio/Resample.h"

#include <cmath>

namespace engine {

ResampleResult resample(std::span<const float> source, double phase, double stepFrom, double stepTo, bool loop,
                        std::span<float> out) {
    ResampleResult r;
    const std::size_t n = source.size();
    if (n == 0) {
        r.ended = !loop;
        r.phase = 0.0;
        return r;
    }
    const double length = static_cast<double>(n);
    if (loop) {
        phase = std::fmod(phase, length);
        // fmod keeps the sign: with 4 frames, -1 becomes 3.
        if (phase < 0.0) phase += length;
    }
    const double count = static_cast<double>(out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (!loop && phase >= length) {
            r.ended = true;
            break;
        }
        const std::size_t i = static_cast<std::size_t>(phase);
        const double frac = phase - static_cast<double>(i);
        const float a = source[i];
        // A one-shot holds its last frame; a loop continues into its first.
        const float b = i + 1 < n ? source[i + 1] : (loop ? source[0] : a);
        out[k] = static_cast<float>(a + (b - a) * frac);
        ++r.written;
        // Reaches stepTo on the last frame: from 1 to 2 over 4 frames the steps are 1.25, 1.5,
        // 1.75 and 2.
        const double step = stepFrom + (stepTo - stepFrom) * (static_cast<double>(k) + 1.0) / count;
        phase += step;
        if (loop && phase >= length) phase = std::fmod(phase, length);
    }
    // Catches a source that runs out exactly as the block fills.
    if (!loop && phase >= length) r.ended = true;
    r.phase = phase;
    return r;
}

std::vector<float> resampled(std::span<const float> source, double ratio) {
    if (ratio <= 0.0 || source.empty()) return {};
    // The small subtraction stops rounding error just above a whole number from adding a frame.
    const auto frames = static_cast<std::size_t>(std::ceil(static_cast<double>(source.size()) / ratio - 1e-9));
    std::vector<float> out(frames);
    const ResampleResult r = resample(source, 0.0, ratio, ratio, false, out);
    out.resize(r.written);
    return out;
}

}  // namespace engine
