/*
 * On awake, loads the kit's settings, replaces their input mode and passes it to the panel if
 * there is one.
 */
#include "tandem/frontend/AutoSwitchControls.h"

#include "engine/core/Paths.h"
#include "vehicle/controls/TouchControls.h"

#include <spdlog/spdlog.h>

namespace tandem {

AutoSwitchControls::AutoSwitchControls() { setTicking(false); }

void AutoSwitchControls::awake() {
    std::string error;
    loaded = vehicle::KitSettings::load(engine::Paths::asset(settingsAsset), settingsAsset, settings, error);
    if (!loaded) {
        spdlog::warn("controls: {}; the controls keep their input mode", error);
        return;
    }
    // Has to follow the load, which fills `settings` from the asset.
    settings.inputMode = vehicle::InputMode::TouchScreen;
    if (auto* p = panel.get()) p->setInputMode(settings.inputMode);
}

}  // namespace tandem
