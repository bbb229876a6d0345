/*
 * Decodes a whole WAV file into memory with an SDL audio stream and builds the clip from the
 * result. The frame count is stored apart from the samples, so the length outlasts them.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace engine {

// Reading samples_ for the frame count is right only because it is declared before frames_:
// members are initialised in declaration order, so the move has already happened.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), frames_(samples_.size()), sampleRate_(sampleRate) {}

// Clearing the vector would keep its capacity; swapping with an empty one releases the memory.
void AudioClip::dropSamples() { std::vector<float>().swap(samples_); }

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        spdlog::warn("audio: no sound file '{}'", path.string());
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &length)) {
        spdlog::warn("audio: cannot read '{}': {}", path.string(), SDL_GetError());
        return nullptr;
    }
    // Decoding needs no audio device: SDL converts in memory to mono float at the file's rate.
    std::vector<float> samples;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
    // The flush tells the stream that no more input follows, so the available count includes what
    // the converter was holding back.
    if (stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
        // The result is in bytes, or -1 on error: 4096 bytes leave 1024 samples, an error leaves
        // none.
        samples.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(float) : 0);
    } else {
        spdlog::warn("audio: cannot convert '{}': {}", path.string(), SDL_GetError());
        if (stream) SDL_FreeAudioStream(stream);
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(buffer);
    return std::make_shared<AudioClip>(path.stem().string(), std::move(samples), spec.freq);
}

}  // namespace engine
