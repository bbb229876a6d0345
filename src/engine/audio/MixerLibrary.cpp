// SDL_mixer is loaded when the sound device first opens (on the sounds' worker), not with the
// program. Linked, it and the decoders it pulls in (about fifteen libraries) were mapped and
// relocated before main, and every library loaded after them, the GL driver and its LLVM above
// all, searched their symbols too: the first frame waited about 10 ms for libraries that play
// no sound. The functions the sound device calls are defined here and forward to the library.
// Without it, opening the device fails as if there were no sound card, and the game plays silent.

#include "engine/core/LazyLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

engine::LazyLibrary& mixer() {
    static engine::LazyLibrary library("libSDL2_mixer-2.0.so.0", "SDL_mixer");
    return library;
}

template <class Function>
Function* symbol(const char* name) {
    return mixer().symbol<Function>(name);
}

}  // namespace

// Each forwarder finds its function once; without the library it does nothing and returns
// FAILED (0, null or -1 as the function's own failure).
#define TD_MIXER_FORWARD(Ret, name, params, args, failed)                    \
    extern "C" Ret SDLCALL name params {                                    \
        static auto* const real = symbol<Ret SDLCALL params>(#name);        \
        if (!real) return failed;                                           \
        return real args;                                                   \
    }

TD_MIXER_FORWARD(int, Mix_OpenAudioDevice,
                 (int frequency, Uint16 format, int channels, int chunksize, const char* device, int allowed),
                 (frequency, format, channels, chunksize, device, allowed),
                 SDL_SetError("SDL_mixer is not available"))
TD_MIXER_FORWARD(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels), 0)
TD_MIXER_FORWARD(void, Mix_CloseAudio, (void), (), void())
TD_MIXER_FORWARD(int, Mix_AllocateChannels, (int numchans), (numchans), 0)
TD_MIXER_FORWARD(int, Mix_ReserveChannels, (int num), (num), 0)
TD_MIXER_FORWARD(int, Mix_GroupChannels, (int from, int to, int tag), (from, to, tag), 0)
TD_MIXER_FORWARD(int, Mix_GroupAvailable, (int tag), (tag), -1)
TD_MIXER_FORWARD(int, Mix_GroupOldest, (int tag), (tag), -1)
TD_MIXER_FORWARD(int, Mix_MasterVolume, (int volume), (volume), 0)
TD_MIXER_FORWARD(int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
TD_MIXER_FORWARD(Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len), nullptr)
TD_MIXER_FORWARD(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), void())
TD_MIXER_FORWARD(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)
TD_MIXER_FORWARD(int, Mix_FadeInChannel, (int channel, Mix_Chunk* chunk, int loops, int ms),
                 (channel, chunk, loops, ms), -1)
TD_MIXER_FORWARD(int, Mix_FadeOutChannel, (int which, int ms), (which, ms), 0)
TD_MIXER_FORWARD(int, Mix_HaltChannel, (int channel), (channel), 0)
TD_MIXER_FORWARD(int, Mix_Playing, (int channel), (channel), 0)
TD_MIXER_FORWARD(int, Mix_RegisterEffect,
                 (int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg), (chan, f, d, arg), 0)
TD_MIXER_FORWARD(int, Mix_UnregisterAllEffects, (int channel), (channel), 0)
TD_MIXER_FORWARD(void, Mix_SetPostMix, (void (*mix_func)(void* udata, Uint8* stream, int len), void* arg),
                 (mix_func, arg), void())
