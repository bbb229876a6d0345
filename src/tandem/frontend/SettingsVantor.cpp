/*
 * Switches the master volume between full and mute, with the picture and caption following;
 * CheckSound serves both as the button's action and as the first-start setup.
 */
#include "tandem/frontend/SettingsVantor.h"

#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/UIInputHandler.h"

namespace tandem {

SettingsVantor::SettingsVantor() { setTicking(false); }

void SettingsVantor::awake() {
    if (UIInputHandler* dispatcher = UIInputHandler::instance.get()) {
        engine::Ref<SettingsVantor> self(this);
        dispatcher->RegisterAction("Sound", [self] {
            if (SettingsVantor* page = self.get()) page->CheckSound();
        });
    }
}

void SettingsVantor::start() {
    instance.set(this);
    CheckSound();
}

void SettingsVantor::onDestroy() { instance.clearIf(this); }

void SettingsVantor::CheckSound() {
    const bool on = soundValue == 1;
    if (auto* img = soundBtn.get()) img->setSprite(on ? soundOn : soundOff);
    if (auto* text = soundState.get()) text->setKey(on ? "ON" : "OFF");
    engine::Audio::setMasterVolume(on ? 1.0f : 0.0f);
    // Holds the next state, not the current one: from the default 1, start() sets full volume and
    // leaves 0, so the first press mutes.
    soundValue = on ? 0 : 1;
}

}  // namespace tandem
