#pragma once
// The sound player of a scene: holds the scene's clips in numbered sound slots and plays them.
// Slot 0 is the background music (music channel, looping, replacing the music playing); every
// other slot is a one-shot on the effects channel at full volume. Each scene that makes sound
// has one; the scene builder fills `Sounds` (usually from SoundClips::shared()).
//
// Slots: 0 music, 1 browsing, 2 button press, 3 level failed, 6 level completed,
// 7 vehicle door opens, 8 vehicle door closes; 4 and 5 are not played.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Instance.h"

#include <memory>
#include <vector>

namespace tandem {

class AudioClipManager : public engine::Cloneable<AudioClipManager> {
public:
    AudioClipManager() { setTicking(false); }

    /// The sound slots, indexed from 0; a null entry is a slot without a clip (a scene value).
    std::vector<std::shared_ptr<engine::AudioClip>> Sounds;

    /// Plays one slot: 0 on the music channel, others on the effects channel at volume 1, and
    /// writes the trace event `sound`. An index outside `Sounds`, or a slot without a clip,
    /// plays nothing and reports nothing.
    void Play(int soundIndex);
    /// Puts a clip into a slot (how a scene changes its music), growing `Sounds` when the slot
    /// lies beyond it; a negative slot changes nothing.
    void SetSound(int soundIndex, std::shared_ptr<engine::AudioClip> clip);

    /// `AudioClipManager::Instance->Play(2)`: the player of the current scene. The cached one
    /// is kept until it is destroyed (a scene change); then the first one found among the
    /// loaded objects is cached. With none in the scene, `->` reaches a silent stand-in whose
    /// slots are always empty, so callers need no check; get() tells the two apart.
    struct InstanceAccess {
        /// The cached or newly found player, or nullptr when the scene has none.
        AudioClipManager* get() const;
        AudioClipManager* operator->() const;
        explicit operator bool() const { return get() != nullptr; }
    };
    static inline InstanceAccess Instance;

protected:
    void onDestroy() override;

private:
    static inline engine::InstanceSlot<AudioClipManager> cached_;
};

}  // namespace tandem
