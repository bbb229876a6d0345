#pragma once
// Writing clips as WAV: 16-bit PCM, one channel.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace synth {

/// The bytes of a 16-bit mono WAV file; samples are clamped to [-1, 1] and rounded.
std::vector<std::uint8_t> encodeWav(std::span<const float> samples, int sampleRate);
/// Writes encodeWav's bytes to path; false (and a message on stderr) if the file cannot be written.
bool writeWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate);

}  // namespace synth
