/*
 * Starts and silences one audio source as a button is pressed and released.
 */
#include "tandem/frontend/ControllsSound.h"

#include "engine/audio/AudioSource.h"

namespace tandem {

ControllsSound::ControllsSound() { setTicking(false); }

void ControllsSound::onPointerDown(const engine::ui::PointerEventData&) {
    engine::AudioSource* source = mySound.get();
    if (!source) return;
    // Clip and looping are set again on each press, so changes made to the source in between do
    // not carry over.
    source->clip = myClip;
    source->loop = false;
    source->play();
    source->setEnabled(true);
}

void ControllsSound::onPointerUp(const engine::ui::PointerEventData&) {
    if (engine::AudioSource* source = mySound.get()) source->setEnabled(false);
}

}  // namespace tandem
