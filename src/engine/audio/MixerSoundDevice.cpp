/*
 * Plays music, effects and pitch-controlled voices as channels of one global SDL_mixer, and does
 * nothing audible when the device cannot be opened. Playing starts in chunkFor, which converts a
 * clip once to the output format and caches it; channelClip then holds the clip so that its chunk
 * outlives the sound. A voice also runs voiceEffect on the audio thread, which overwrites the
 * channel's audio with its own resampled block. The main thread steers that effect through atomics
 * in a VoiceSlot, and other slot fields change only after the channel is halted. Handles reach
 * their slot through a weak pointer and a generation number, so they may outlive both the device
 * and their turn on the slot.
 */
#include "engine/audio/MixerSoundDevice.h"

#include "engine/audio/Resample.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Channel layout: two music channels (the old music fades out while the new one fades in),
// then the voices, then the effects as one group.
constexpr int kMusicChannels = 2;
// Tags the effect channels, so a search for a free or oldest channel cannot land on music or a
// voice.
constexpr int kEffectGroup = 1;
constexpr int kMusicFadeOutMs = 120;
constexpr int kMusicFadeInMs = 30;
constexpr int kVoiceFadeOutMs = 30;
// Frames the voice effect handles per pass. A 2048-frame buffer takes two passes, and a pitch or
// gain change finishes gliding within the first.
constexpr std::size_t kVoiceBlock = 1024;

// SDL_mixer is one global mixer: only one device may own it at a time.
bool gMixerOwned = false;

// Maps 0..1 to the mixer's integer scale, whose maximum is 128: 0.5 gives 64, and 1.5 is clamped
// to 128.
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

/// A clip converted to the output format, as a mixer chunk over our own buffer.
struct Converted {
    // Weak, so the cache does not keep a clip loaded; expiry is what lets prune drop the entry.
    std::weak_ptr<AudioClip> clip;
    // The chunk points into this buffer without copying it, so it must not be resized once the
    // chunk exists.
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
    Converted() = default;
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    // Runs before pcm is destroyed, so the mixer lets go of the chunk while its samples still
    // exist.
    ~Converted() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

/// State shared between a voice's handle (main thread) and its channel effect (audio thread).
/// The clip is replaced only while the channel is halted and the effect unregistered.
struct VoiceSlot {
    int channel = -1;
    std::shared_ptr<AudioClip> clip;
    bool loop = true;
    double rateRatio = 1.0;  // clip frames per output frame at pitch 1
    int outChannels = 2;
    // The main thread writes the two targets and the effect glides towards them; finished goes the
    // other way, set by the effect and read by playing().
    std::atomic<float> targetPitch{1.0f};
    std::atomic<float> targetGain{1.0f};
    std::atomic<bool> finished{false};
    // audio thread only
    double phase = 0.0;
    float pitch = 1.0f;
    float gain = 1.0f;
    // Allocated with the slot, so the audio callback needs no allocation of its own.
    std::vector<float> scratch = std::vector<float>(kVoiceBlock);
    // main thread only
    std::uint64_t generation = 0;
    // True while a handle controls the slot. It turns false as soon as stop() is called, although
    // the channel may still be fading out.
    bool inUse = false;
};

// Replaces the channel's audio with the clip resampled at the current pitch, copying the mono
// result to each output channel. It works in passes of at most scratch.size() frames and carries
// phase, pitch and gain over to the next pass.
void SDLCALL voiceEffect(int /*chan*/, void* stream, int len, void* udata) {
    auto& v = *static_cast<VoiceSlot*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int width = v.outChannels;
    // len counts bytes: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) = 1024 frames.
    std::size_t frames = static_cast<std::size_t>(len) / (sizeof(Sint16) * static_cast<std::size_t>(width));
    const std::span<const float> source = v.clip ? v.clip->samples() : std::span<const float>{};
    while (frames > 0) {
        const std::size_t n = std::min(frames, v.scratch.size());
        const std::span<float> block(v.scratch.data(), n);
        // Each target is read once per pass, so the whole ramp has one end point. Relaxed order is
        // enough because no other data is published through these values.
        const float pitchTo = v.targetPitch.load(std::memory_order_relaxed);
        const float gainTo = v.targetGain.load(std::memory_order_relaxed);
        std::size_t produced = 0;
        if (!v.finished.load(std::memory_order_relaxed)) {
            const ResampleResult r =
                resample(source, v.phase, v.pitch * v.rateRatio, pitchTo * v.rateRatio, v.loop, block);
            v.phase = r.phase;
            produced = r.written;
            if (r.ended) v.finished.store(true, std::memory_order_relaxed);
        }
        // resample leaves the rest of the block untouched when a one-shot ends, so stale samples
        // from the last pass must be cleared. A finished voice has produced == 0 and gives pure
        // silence.
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(produced), block.end(), 0.0f);
        const float gainFrom = v.gain;
        for (std::size_t k = 0; k < n; ++k) {
            // k + 1 makes the last frame land on gainTo, where the next pass begins. From 0 to 1
            // over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
            const float g = gainFrom + (gainTo - gainFrom) * static_cast<float>(k + 1) / static_cast<float>(n);
            const float s = std::clamp(block[k] * g, -1.0f, 1.0f) * 32767.0f;
            const auto sample = static_cast<Sint16>(std::lround(s));
            for (int c = 0; c < width; ++c) *out++ = sample;
        }
        v.pitch = pitchTo;
        v.gain = gainTo;
        frames -= n;
    }
}

}  // namespace

// Held by shared_ptr so that voice handles can watch it through a weak_ptr and notice when the
// device is gone.
struct MixerSoundDevice::Impl {
    bool open = false;
    int rate = 0;
    int outChannels = 2;
    int firstVoiceChannel = kMusicChannels;
    int firstEffectChannel = kMusicChannels;
    int totalChannels = 0;
    // The channel of the latest music, 0 or 1; the other one is free or fading out.
    int musicChannel = 0;
    // Keyed by address, which a new clip may reuse after an old one dies, so a hit counts only if
    // the entry's weak pointer still leads to the same clip.
    std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> chunks;
    // What each mixer channel plays, kept alive (with its chunk) while it may still sound.
    std::vector<std::shared_ptr<AudioClip>> channelClip;
    // Held by pointer because handles and the running effect keep raw slot addresses, which must
    // not move.
    std::vector<std::unique_ptr<VoiceSlot>> voices;
    std::function<void(std::span<const std::int16_t>)> tap;

    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip);
    void prune();
};

// A clip on a channel is still owned by channelClip, so its entry has not expired and its chunk
// stays.
void MixerSoundDevice::Impl::prune() {
    std::erase_if(chunks, [](auto& entry) { return entry.second->clip.expired(); });
}

// Returns the cached chunk or converts the clip's mono float samples to the output rate and
// layout. Gives nullptr when the device is closed, the clip is null or empty, its rate is not
// positive, or the conversion fails; callers then leave the channels as they are.
Mix_Chunk* MixerSoundDevice::Impl::chunkFor(const std::shared_ptr<AudioClip>& clip) {
    if (!open || !clip || clip->samples().empty() || clip->sampleRate() <= 0) return nullptr;
    auto it = chunks.find(clip.get());
    if (it != chunks.end() && it->second->clip.lock() == clip) return it->second->chunk;
    prune();

    auto conv = std::make_unique<Converted>();
    conv->clip = clip;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, clip->sampleRate(), AUDIO_S16SYS, static_cast<Uint8>(outChannels), rate);
    const auto samples = clip->samples();
    if (!stream || SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size_bytes())) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        spdlog::warn("audio: cannot convert '{}': {}", clip->name(), SDL_GetError());
        if (stream) SDL_FreeAudioStream(stream);
        return nullptr;
    }
    conv->pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, conv->pcm.data(), static_cast<int>(conv->pcm.size()));
    SDL_FreeAudioStream(stream);
    const std::size_t frameBytes = sizeof(Sint16) * static_cast<std::size_t>(outChannels);
    // Cuts to whole frames: in stereo a frame is 4 bytes, so 4099 bytes become 4096. A negative
    // result from the stream counts as empty.
    conv->pcm.resize(got > 0 ? static_cast<std::size_t>(got) / frameBytes * frameBytes : 0);
    if (conv->pcm.empty()) return nullptr;
    conv->chunk = Mix_QuickLoad_RAW(conv->pcm.data(), static_cast<Uint32>(conv->pcm.size()));
    if (!conv->chunk) {
        spdlog::warn("audio: cannot make a chunk of '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    // Taken out before conv is moved into the map.
    Mix_Chunk* chunk = conv->chunk;
    chunks[clip.get()] = std::move(conv);
    return chunk;
}

namespace {

class MixerVoice final : public LoopVoice {
public:
    MixerVoice(std::weak_ptr<MixerSoundDevice::Impl> impl, VoiceSlot& slot, VoiceSettings s)
        : LoopVoice(s.volume, s.pitch), impl_(std::move(impl)), slot_(&slot), generation_(slot.generation) {}
    ~MixerVoice() override { stop(); }

    // Frees the slot at once and lets the channel fade. A second call, or the destructor after
    // stop(), finds no live slot and does nothing.
    void stop() override {
        if (VoiceSlot* s = live()) {
            s->inUse = false;
            Mix_FadeOutChannel(s->channel, kVoiceFadeOutMs);
        }
    }
    bool playing() const override {
        const VoiceSlot* s = live();
        return s && !s->finished.load(std::memory_order_relaxed);
    }

private:
    // The slot while this handle still controls it, otherwise nullptr. The expiry test must come
    // first, since slot_ dangles once the Impl is gone. A handle made at generation 3 goes dead
    // when startVoice raises the slot to 4.
    VoiceSlot* live() const {
        if (impl_.expired() || slot_->generation != generation_ || !slot_->inUse) return nullptr;
        return slot_;
    }
    void applyPitch(float ratio) override {
        if (VoiceSlot* s = live()) s->targetPitch.store(ratio, std::memory_order_relaxed);
    }
    void applyVolume(float volume) override {
        if (VoiceSlot* s = live()) s->targetGain.store(volume, std::memory_order_relaxed);
    }

    std::weak_ptr<MixerSoundDevice::Impl> impl_;
    VoiceSlot* slot_;  // owned by the Impl, valid while impl_ lives
    std::uint64_t generation_;
};

// Runs on the audio thread. The span counts single samples, not frames: 4096 bytes give 2048
// samples, or 1024 stereo frames.
void SDLCALL outputTap(void* udata, Uint8* stream, int len) {
    auto& impl = *static_cast<MixerSoundDevice::Impl*>(udata);
    if (impl.tap)
        impl.tap(std::span<const std::int16_t>(reinterpret_cast<const std::int16_t*>(stream),
                                               static_cast<std::size_t>(len) / sizeof(std::int16_t)));
}

}  // namespace

MixerSoundDevice::MixerSoundDevice() : MixerSoundDevice(Options{}) {}

// Each failure undoes the steps before it and returns with open still false, which the other
// methods check. Ownership of the mixer is taken only after the format is confirmed.
MixerSoundDevice::MixerSoundDevice(Options options) : impl_(std::make_shared<Impl>()) {
    if (gMixerOwned) {
        spdlog::warn("audio: the mixer is already in use; this sound device stays silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No sound card is an ordinary situation (servers, CI), not a fault of the game.
        spdlog::info("audio: no audio subsystem ({}); playing without sound", SDL_GetError());
        return;
    }
    // allowed_changes = 0: SDL converts to the real device, so the format stays the one we ask
    // for and the voice effect can write 16-bit stereo directly.
    if (Mix_OpenAudioDevice(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames, nullptr, 0) != 0) {
        spdlog::info("audio: cannot open the audio device ({}); playing without sound", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS || channels < 1) {
        spdlog::warn("audio: unexpected output format; playing without sound");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Impl& m = *impl_;
    m.open = true;
    gMixerOwned = true;
    m.rate = freq;
    m.outChannels = channels;
    const int voices = std::max(0, options.voices);
    m.firstVoiceChannel = kMusicChannels;
    // With the default options, music has channels 0 and 1, voices 2 to 7 and effects 8 to 23, 24
    // in total.
    m.firstEffectChannel = kMusicChannels + voices;
    m.totalChannels = Mix_AllocateChannels(m.firstEffectChannel + std::max(1, options.effectChannels));
    Mix_ReserveChannels(m.firstEffectChannel);
    Mix_GroupChannels(m.firstEffectChannel, m.totalChannels - 1, kEffectGroup);
    m.channelClip.resize(static_cast<std::size_t>(m.totalChannels));
    for (int i = 0; i < voices; ++i) {
        auto slot = std::make_unique<VoiceSlot>();
        slot->channel = m.firstVoiceChannel + i;
        slot->outChannels = channels;
        m.voices.push_back(std::move(slot));
    }
    Mix_MasterVolume(toMixVolume(masterVolume()));
    spdlog::info("audio: output {} Hz, {} channels, {} mixer channels", freq, channels, m.totalChannels);
}

MixerSoundDevice::~MixerSoundDevice() {
    Impl& m = *impl_;
    // A device that never opened must not close a mixer that another device owns.
    if (!m.open) return;
    // Callbacks go first, then the channels are halted, and only then are the chunks and clips
    // they were reading released. The mixer closes last.
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& v : m.voices) Mix_UnregisterAllEffects(v->channel);
    Mix_HaltChannel(-1);
    m.chunks.clear();
    m.channelClip.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
    gMixerOwned = false;
}

bool MixerSoundDevice::isOpen() const { return impl_->open; }
int MixerSoundDevice::outputRate() const { return impl_->open ? impl_->rate : 0; }

// Crossfades by alternating between the two music channels: with music on 0, the new clip starts
// on 1 while 0 fades out. If the clip gives no chunk, the current music goes on.
void MixerSoundDevice::playMusic(std::shared_ptr<AudioClip> clip, bool loop) {
    Impl& m = *impl_;
    Mix_Chunk* chunk = m.chunkFor(clip);
    if (!chunk) return;
    const int old = m.musicChannel;
    const int next = (old + 1) % kMusicChannels;
    if (Mix_Playing(old)) Mix_FadeOutChannel(old, kMusicFadeOutMs);
    // This channel may still be fading out from the previous change; it must be silent before its
    // old clip is let go.
    Mix_HaltChannel(next);
    m.channelClip[static_cast<std::size_t>(next)] = std::move(clip);
    // A short fade in: a loop's first sample need not be silent.
    if (Mix_FadeInChannel(next, chunk, loop ? -1 : 0, kMusicFadeInMs) < 0)
        spdlog::warn("audio: cannot play music: {}", Mix_GetError());
    m.musicChannel = next;
}

void MixerSoundDevice::stopMusic() {
    if (!impl_->open) return;
    // Both channels, because the earlier music may still be audible after a recent change.
    for (int c = 0; c < kMusicChannels; ++c) Mix_FadeOutChannel(c, kMusicFadeOutMs);
}

void MixerSoundDevice::playEffect(std::shared_ptr<AudioClip> clip, float volume) {
    Impl& m = *impl_;
    Mix_Chunk* chunk = m.chunkFor(clip);
    if (!chunk) return;
    // Gives -1 when every effect channel is busy; the one playing longest is then cut.
    int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // Volume before play, so the first block already mixes at it.
    Mix_Volume(channel, toMixVolume(volume));
    m.channelClip[static_cast<std::size_t>(channel)] = std::move(clip);
    if (Mix_PlayChannel(channel, chunk, 0) < 0) spdlog::warn("audio: cannot play effect: {}", Mix_GetError());
}

std::unique_ptr<LoopVoice> MixerSoundDevice::startVoice(std::shared_ptr<AudioClip> clip, VoiceSettings settings) {
    Impl& m = *impl_;
    Mix_Chunk* chunk = m.chunkFor(clip);
    if (!chunk) return std::make_unique<SilentVoice>(settings);
    // A free slot, preferring one whose stop fade has already ended.
    VoiceSlot* slot = nullptr;
    // Takes the first slot that is not in use, but moves on to a later one whose channel is
    // silent. If slot 0 is in use, 1 is fading and 2 is silent, 2 is chosen; without slot 2 the
    // fade on 1 would be cut short.
    for (auto& v : m.voices)
        if (!v->inUse && (!slot || !Mix_Playing(v->channel))) {
            slot = v.get();
            if (!Mix_Playing(v->channel)) break;
        }
    if (!slot) {
        spdlog::warn("audio: all {} voices busy; '{}' is silent", m.voices.size(), clip->name());
        return std::make_unique<SilentVoice>(settings);
    }
    // Halting removes the old effect under the audio lock, so the slot may be rewritten.
    Mix_HaltChannel(slot->channel);
    Mix_UnregisterAllEffects(slot->channel);
    // Raised before the new handle copies it, so handles from earlier uses of the slot go dead and
    // cannot steer this voice.
    ++slot->generation;
    auto voice = std::make_unique<MixerVoice>(impl_, *slot, settings);
    slot->inUse = true;
    slot->clip = clip;
    // Looping is decided in the effect. The chunk itself repeats endlessly even for a one-shot, as
    // it only keeps the channel running.
    slot->loop = settings.loop;
    // A 22050 Hz clip on a 44100 Hz output gives 0.5, so each output frame advances half a clip
    // frame at pitch 1.
    slot->rateRatio = static_cast<double>(clip->sampleRate()) / m.rate;
    slot->phase = 0.0;
    // Current values start equal to the targets, so the first block does not glide from the
    // previous voice's settings. They are read from the handle because it has clamped them.
    slot->pitch = voice->pitch();
    slot->gain = voice->volume();
    slot->targetPitch.store(voice->pitch());
    slot->targetGain.store(voice->volume());
    slot->finished.store(false);
    m.channelClip[static_cast<std::size_t>(slot->channel)] = std::move(clip);
    // Full channel volume, since the effect already applies the voice's own gain.
    Mix_Volume(slot->channel, MIX_MAX_VOLUME);
    // Registered while the channel is silent, so the very first block is already resampled.
    if (!Mix_RegisterEffect(slot->channel, voiceEffect, nullptr, slot) ||
        Mix_PlayChannel(slot->channel, chunk, -1) < 0) {
        spdlog::warn("audio: cannot start voice: {}", Mix_GetError());
        Mix_UnregisterAllEffects(slot->channel);
        // Cleared before the unused handle is destroyed on return, so its stop() does nothing.
        slot->inUse = false;
        return std::make_unique<SilentVoice>(settings);
    }
    return voice;
}

void MixerSoundDevice::setOutputTap(std::function<void(std::span<const std::int16_t>)> tap) {
    Impl& m = *impl_;
    if (!m.open) return;
    // Unhook first: once Mix_SetPostMix returns, the audio thread no longer runs the old tap.
    Mix_SetPostMix(nullptr, nullptr);
    m.tap = std::move(tap);
    if (m.tap) Mix_SetPostMix(outputTap, impl_.get());
}

void MixerSoundDevice::applyMasterVolume(float volume) {
    if (impl_->open) Mix_MasterVolume(toMixVolume(volume));
}

}  // namespace engine
