/*
 * Plays clips by slot number and gives callers one shared way to reach the player. A scene or
 * SetSound fills the slots and Play picks the channel from the index; InstanceAccess::get looks
 * the player up in the current world and keeps it in cached_, which onDestroy lets go of.
 */
#include "tandem/audio/AudioClipManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace tandem {

void AudioClipManager::Play(int soundIndex) {
    if (soundIndex < 0 || static_cast<std::size_t>(soundIndex) >= Sounds.size()) return;
    const std::shared_ptr<engine::AudioClip>& clip = Sounds[static_cast<std::size_t>(soundIndex)];
    if (!clip) return;
    const bool music = soundIndex == 0;
    if (music) engine::Audio::playMusic(clip, true);
    else engine::Audio::playEffect(clip, 1.0f);
    // Reached only past both guards above, so an event means a clip was handed to the audio
    // engine.
    engine::Trace::emit("sound", {{"slot", soundIndex}, {"channel", music ? "music" : "effects"}});
}

void AudioClipManager::SetSound(int soundIndex, std::shared_ptr<engine::AudioClip> clip) {
    if (soundIndex < 0) return;
    const auto i = static_cast<std::size_t>(soundIndex);
    // The slots in between become null: setting slot 6 on an empty list gives seven entries, and
    // Play skips 0 to 5.
    if (i >= Sounds.size()) Sounds.resize(i + 1);
    Sounds[i] = std::move(clip);
}

void AudioClipManager::onDestroy() { cached_.clearIf(this); }

AudioClipManager* AudioClipManager::InstanceAccess::get() const {
    // A cached player already marked for destruction counts as gone and leads to a new search.
    if (AudioClipManager* c = cached_.get(); c && !c->isPendingDestroy()) return c;
    cached_.set(nullptr);
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    AudioClipManager* found = e->world().findObjectOfType<AudioClipManager>();
    cached_.set(found);
    return found;
}

AudioClipManager* AudioClipManager::InstanceAccess::operator->() const {
    if (AudioClipManager* c = get()) return c;
    // Not in any world: emptied on every hand-out, so whatever a caller writes into it is gone
    // before the next call and it never plays.
    static AudioClipManager standIn;
    standIn.Sounds.clear();
    return &standIn;
}

}  // namespace tandem
