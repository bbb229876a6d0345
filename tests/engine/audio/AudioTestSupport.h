#pragma once
// Helpers for the sound tests: synthetic clips and a frequency estimate.

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace audiotest {

/// A sine of `hz` at `rate`, `frames` long; with whole cycles in it, it loops seamlessly.
inline std::vector<float> sine(double hz, int rate, std::size_t frames, float amplitude = 0.5f) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] =
            amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate));
    return s;
}

inline std::shared_ptr<engine::AudioClip> clip(const std::string& name, std::size_t frames = 2205, int rate = 22050) {
    return std::make_shared<engine::AudioClip>(name, sine(441.0, rate, frames), rate);
}

/// Frequency of a clean tone from its upward zero crossings, measured from the first to the
/// last (interpolated), so partial cycles at the edges do not count.
inline double toneHz(std::span<const float> s, int rate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            const double pos = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0.0) first = pos;
            last = pos;
            ++crossings;
        }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

/// Writes a 16-bit PCM WAV; `interleaved` holds `channels` samples per frame.
inline void writeWav16(const std::filesystem::path& path, std::span<const float> interleaved, int rate,
                       int channels = 1) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        f.put(static_cast<char>(v & 0xff));
        f.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float x : interleaved) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767.0f))));
}

}  // namespace audiotest
