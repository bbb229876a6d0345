#pragma once
// The settings page's sound toggle. Each toggle applies the state in soundValue (1 on, 0 off)
// to the global output volume, over music and effects at once, shows its picture and flips
// soundValue. The page runs it when it first starts, so a newly loaded menu switches the sound
// back on the first time its settings page opens. The sound setting is not stored.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

namespace tandem {

class SettingsVantor : public engine::Component {
public:
    SettingsVantor();

    /// What the next toggle does: 1 switches the sound on, 0 off.
    int soundValue = 1;
    /// The toggle's picture and its two looks.
    engine::Ref<engine::ui::Image> soundBtn;
    std::shared_ptr<const engine::ui::Sprite> soundOn, soundOff;
    /// Caption beside the toggle ("ON" / "OFF"); optional.
    engine::Ref<engine::ui::Text> soundState;

    /// The settings page of the current menu scene, from its first start.
    static inline engine::InstanceSlot<SettingsVantor> instance;

    /// The toggle; also the action of the named button "Sound".
    void CheckSound();

protected:
    /// Registers "Sound" with the scene's button dispatcher.
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace tandem
