/*
 * Computes the figures afresh from the stored frame times whenever asked, giving 0 when there are
 * none.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace engine::render {

double FrameStats::percentile(double p) const {
    if (samples_.empty()) return 0.0;
    // Works on a copy because nth_element reorders its input, while samples() exposes the list in
    // the order added.
    std::vector<double> s = samples_;
    const double clamped = std::clamp(p, 0.0, 100.0);
    // Nearest rank: the smallest sample with at least p% of the samples at or below it.
    auto rank = static_cast<std::size_t>(std::ceil(clamped / 100.0 * static_cast<double>(s.size())));
    // With 10 samples the 95th percentile has rank ceil(9.5) = 10, the largest. For p = 0 the rank
    // is 0 and is raised to 1, or rank - 1 would wrap around.
    rank = std::clamp<std::size_t>(rank, 1, s.size());
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(rank - 1), s.end());
    return s[rank - 1];
}

double FrameStats::mean() const {
    if (samples_.empty()) return 0.0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameStats::max() const { return samples_.empty() ? 0.0 : *std::max_element(samples_.begin(), samples_.end()); }

std::string FrameStats::summary() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "frames %zu, median %.2f ms, 95th %.2f ms, 99th %.2f ms", count(), median(),
                  percentile(95.0), percentile(99.0));
    return buf;
}

}  // namespace engine::render
