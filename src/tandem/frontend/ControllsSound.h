#pragma once
// The press sound of a pedal button of the driving controls: it starts, once, when a finger
// goes down on the button and stops when the finger is lifted.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

#include <memory>

namespace engine {
class AudioSource;
}

namespace tandem {

class ControllsSound : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler {
public:
    ControllsSound();

    engine::Ref<engine::AudioSource> mySound;
    std::shared_ptr<engine::AudioClip> myClip;

    /// Puts myClip on the source, plays it without looping and enables the source.
    void onPointerDown(const engine::ui::PointerEventData& e) override;
    /// Disables the source, which stops the sound.
    void onPointerUp(const engine::ui::PointerEventData& e) override;
};

}  // namespace tandem
