#pragma once
// Building blocks of the synthesiser: noise, band-limited oscillators, filters, envelopes,
// echo and reverb, and buffers that wrap around for seamless loops. Everything is
// deterministic: a clip comes out bit-identical on every run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

/// Seconds to frames at kRate, rounded.
inline std::ptrdiff_t frames(double seconds) { return static_cast<std::ptrdiff_t>(std::lround(seconds * kRate)); }
/// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// Noise source (xorshift32) with its own seed, so each sound's noise never depends on another's.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    /// Uniform in [0, 1).
    float next01() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    /// Uniform in [-1, 1).
    float bipolar() { return next01() * 2.0f - 1.0f; }

private:
    std::uint32_t s_;
};

/// One oscillator; phase in cycles [0, 1). Saw and pulse are PolyBLEP band-limited, so they do
/// not alias at 22050 Hz.
class Osc {
public:
    explicit Osc(double phase = 0.0) : phase_(phase) {}
    float sine(double hz);
    float saw(double hz);
    float pulse(double hz, double width = 0.5);
    /// Soft triangle (three odd harmonics): a gentle pad tone.
    float softTriangle(double hz);

private:
    void advance(double dt);
    double phase_;
};

/// State-variable filter (trapezoidal integration); the cutoff may move every sample.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, double cutoffHz, double q = 0.707);

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

/// One-pole low-pass; highpass() is the input minus the low-pass.
class OnePole {
public:
    explicit OnePole(double cutoffHz);
    float lowpass(float x);
    float highpass(float x) { return x - lowpass(x); }

private:
    double a_;
    double z_ = 0.0;
};

/// Feedback echo; process() returns only the echoes.
class Echo {
public:
    Echo(double delaySeconds, float feedback, double toneHz = 3000.0);
    float process(float x);

private:
    std::vector<float> line_;
    std::size_t pos_ = 0;
    float feedback_;
    OnePole tone_;
};

/// Small mono room: eight damped combs into four all-passes. process() returns only the wet sound.
class Reverb {
public:
    explicit Reverb(float feedback = 0.8f, float damping = 0.25f);
    float process(float x);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
    float feedback_, damping_;
};

/// Attack-decay-sustain-release level at time t of a note held for `gate` seconds: linear
/// attack, exponential decay (time constant d) to s, exponential release (time constant r).
float adsr(double t, double gate, double a, double d, double s, double r);

/// A mono buffer. A looping track wraps writes past its end to its start, so a note ringing over
/// the loop point continues at the beginning, exactly as it would when the loop repeats.
class Track {
public:
    Track(std::size_t length, bool loop) : data_(length, 0.0f), loop_(loop) {}
    void add(std::ptrdiff_t frame, float v) {
        const auto n = static_cast<std::ptrdiff_t>(data_.size());
        if (loop_) frame = ((frame % n) + n) % n;
        else if (frame < 0 || frame >= n) return;
        data_[static_cast<std::size_t>(frame)] += v;
    }
    void mixInto(Track& dst, float gain) const;
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }
    std::size_t size() const { return data_.size(); }
    bool loop() const { return loop_; }

private:
    std::vector<float> data_;
    bool loop_;
};

/// Runs a stateful per-sample process over a track. For a loop it runs twice and keeps the
/// second pass, so filter, echo and reverb state at the start is the state the end leaves
/// behind: the loop point is seamless.
template <class F>
void process(Track& track, F&& f) {
    auto& d = track.data();
    if (track.loop())
        for (float x : d) (void)f(x);
    for (float& x : d) x = f(x);
}
/// Like process, but adds f(x) to a separate output track (send effects).
template <class F>
void send(const Track& in, Track& out, float gain, F&& f) {
    const auto& d = in.data();
    if (in.loop())
        for (float x : d) (void)f(x);
    auto& o = out.data();
    for (std::size_t i = 0; i < d.size() && i < o.size(); ++i) o[i] += gain * f(d[i]);
}

float peak(std::span<const float> s);
double rms(std::span<const float> s);
double mean(std::span<const float> s);
/// Scales so the highest absolute sample is `target`.
void normalize(Track& t, float target);
/// Removes DC and rumble below ~20 Hz (seamlessly for loops).
void removeDc(Track& t);
/// Gentle saturation that rounds off the highest peaks.
void softClip(Track& t, float drive);
/// Linear fades at the edges of a one-shot, so it starts and ends at zero.
void fadeEdges(Track& t, double inSeconds, double outSeconds);

}  // namespace synth
