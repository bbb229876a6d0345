/*
 * Generates, filters and shapes audio, sample by sample in the classes and over a whole Track in
 * functions such as normalize. Oscillators, filters, echo and reverb keep state between calls, so
 * an instance serves one signal and must receive its samples in order. removeDc runs through
 * process(), whose extra pass on a loop settles its filters first.
 */
#include "Dsp.h"

#include <algorithm>

namespace synth {

namespace {
// Correction for a jump at the phase wrap, non-zero only within one step dt of it. It nears 1 just
// before the wrap and is -1 at it, so saw() passes through 0 there. With dt 0.1 and t 0.05 it
// gives -0.25, turning the saw's -0.9 into -0.65.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

void Osc::advance(double dt) {
    phase_ += dt;
    phase_ -= std::floor(phase_);
}

float Osc::sine(double hz) {
    const float v = static_cast<float>(std::sin(2.0 * kPi * phase_));
    advance(hz / kRate);
    return v;
}

float Osc::saw(double hz) {
    const double dt = hz / kRate;
    const double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
    advance(dt);
    return static_cast<float>(v);
}

float Osc::pulse(double hz, double width) {
    const double dt = hz / kRate;
    double v = phase_ < width ? 1.0 : -1.0;
    v += polyBlep(phase_, dt);
    // Shifts the phase so the falling edge at width lands on 0, where polyBlep expects its jump:
    // with width 0.5, phase 0.6 becomes 0.1.
    double t2 = phase_ + 1.0 - width;
    t2 -= std::floor(t2);
    v -= polyBlep(t2, dt);
    advance(dt);
    return static_cast<float>(v);
}

float Osc::softTriangle(double hz) {
    const double p = 2.0 * kPi * phase_;
    // At a quarter cycle the terms add up to 1 + 1/9 + 1/25, so the peak is about 1.15, not 1.
    const double v = std::sin(p) - std::sin(3.0 * p) / 9.0 + std::sin(5.0 * p) / 25.0;
    advance(hz / kRate);
    return static_cast<float>(v);
}

Svf::Out Svf::process(float x, double cutoffHz, double q) {
    // The upper limit, 9922.5 Hz, keeps tan() clear of its pole at half the sample rate.
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
    const double g = std::tan(kPi * fc / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

OnePole::OnePole(double cutoffHz) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate)) {}

float OnePole::lowpass(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
}

Echo::Echo(double delaySeconds, float feedback, double toneHz)
    : line_(static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, frames(delaySeconds))), 0.0f),
      feedback_(feedback),
      tone_(toneHz) {}

float Echo::process(float x) {
    const float y = line_[pos_];
    // The slot is read before it is overwritten, so the delay is the full line length. The
    // low-pass sits inside the loop, so each repeat is duller than the last.
    line_[pos_] = x + tone_.lowpass(y) * feedback_;
    pos_ = (pos_ + 1) % line_.size();
    return y;
}

Reverb::Reverb(float feedback, float damping) : feedback_(feedback), damping_(damping) {
    // Mutually prime lengths (about 25 to 37 ms) so the echoes do not pile up into a tone.
    for (int len : {557, 593, 641, 677, 709, 743, 779, 811}) combs_.push_back({std::vector<float>(len, 0.0f)});
    for (int len : {277, 219, 169, 113}) allPasses_.push_back({std::vector<float>(len, 0.0f)});
}

float Reverb::process(float x) {
    // With feedback 0.8, a steady input of 1 enters as 0.25 and settles at 0.25 / (1 - 0.8) = 1.25
    // in each comb; the all-passes keep that level.
    const float in = x * 0.25f;
    float sum = 0.0f;
    for (Comb& c : combs_) {
        const float y = c.line[c.pos];
        c.store = y * (1.0f - damping_) + c.store * damping_;
        c.line[c.pos] = in + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        sum += y;
    }
    float out = sum / static_cast<float>(combs_.size());
    for (AllPass& a : allPasses_) {
        const float b = a.line[a.pos];
        a.line[a.pos] = out + b * 0.5f;
        a.pos = (a.pos + 1) % a.line.size();
        out = b - out;
    }
    return out;
}

float adsr(double t, double gate, double a, double d, double s, double r) {
    auto held = [&](double u) {
        if (u < 0.0) return 0.0;
        if (u < a) return u / a;
        return s + (1.0 - s) * std::exp(-(u - a) / d);
    };
    if (t < 0.0) return 0.0f;
    if (t < gate) return static_cast<float>(held(t));
    return static_cast<float>(held(gate) * std::exp(-(t - gate) / r));
}

void Track::mixInto(Track& dst, float gain) const {
    for (std::size_t i = 0; i < data_.size() && i < dst.data_.size(); ++i) dst.data_[i] += gain * data_[i];
}

float peak(std::span<const float> s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

double rms(std::span<const float> s) {
    if (s.empty()) return 0.0;
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

double mean(std::span<const float> s) {
    if (s.empty()) return 0.0;
    double sum = 0.0;
    for (float x : s) sum += x;
    return sum / static_cast<double>(s.size());
}

void normalize(Track& t, float target) {
    const float p = peak(t.data());
    if (p <= 0.0f) return;
    const float g = target / p;
    for (float& x : t.data()) x *= g;
}

void removeDc(Track& t) {
    // Two passes of a 20 Hz high-pass: steeper, and still seamless through process().
    OnePole a(20.0), b(20.0);
    process(t, [&](float x) { return b.highpass(a.highpass(x)); });
    // What is left is the loop's exact mean, which a loop may simply subtract.
    if (t.loop()) {
        const auto m = static_cast<float>(mean(t.data()));
        for (float& x : t.data()) x -= m;
    }
}

void softClip(Track& t, float drive) {
    // Dividing by tanh(drive) keeps 1 at 1 while lifting quieter samples: with drive 2, 0.5
    // becomes about 0.79. The drive must not be 0.
    const float norm = std::tanh(drive);
    for (float& x : t.data()) x = std::tanh(drive * x) / norm;
}

void fadeEdges(Track& t, double inSeconds, double outSeconds) {
    auto& d = t.data();
    const auto n = static_cast<std::ptrdiff_t>(d.size());
    // Fades longer than the track are cut to its length, and where the two overlap their gains
    // multiply. A zero-length fade never reaches the division.
    const std::ptrdiff_t fin = std::min(n, frames(inSeconds));
    const std::ptrdiff_t fout = std::min(n, frames(outSeconds));
    for (std::ptrdiff_t i = 0; i < fin; ++i) d[static_cast<std::size_t>(i)] *= static_cast<float>(i) / fin;
    for (std::ptrdiff_t i = 0; i < fout; ++i) d[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / fout;
}

}  // namespace synth
