#pragma once
// Frame-time samples (milliseconds) and their percentiles, for --stats and the benchmarks.

#include <cstddef>
#include <string>
#include <vector>

namespace engine::render {

class FrameStats {
public:
    void add(double ms) { samples_.push_back(ms); }
    void clear() { samples_.clear(); }
    std::size_t count() const { return samples_.size(); }
    const std::vector<double>& samples() const { return samples_; }

    /// Nearest-rank percentile, p in 0..100 (0 with no samples).
    double percentile(double p) const;
    double median() const { return percentile(50.0); }
    double mean() const;
    double max() const;
    /// "frames N, median X ms, 95th Y ms, 99th Z ms".
    std::string summary() const;

private:
    std::vector<double> samples_;
};

}  // namespace engine::render
