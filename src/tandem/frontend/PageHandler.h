#pragma once
// The menu scene's page switcher: one full-screen page at a time (main menu, garage, level
// selection, settings) and the garage's 3D showroom, shown only with the garage. Opens on the
// garage when the player returns from a level result, otherwise on the main menu.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace tandem {

class PageHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuPage, upgradePage, levelSelectionPage, settingsPages;
    /// The garage's showroom: turntable, lights and vehicles.
    engine::Ref<engine::GameObject> upgradeEnvironment;
    /// The menu's background music (sound slot 0 while the main menu shows).
    std::shared_ptr<engine::AudioClip> MenuSound;

    static inline engine::InstanceSlot<PageHandler> instance;

    void Open_Menu();
    void Open_Upgrade();
    void Open_LevelSelection();
    void Open_Settings();
    void Close_Settings();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace tandem
