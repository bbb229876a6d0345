#pragma once
// Puts the driving controls into the kit's touch-screen mode, the game's only input mode:
// when created it loads the kit's settings asset and sets its input mode to touch screen, and
// gives the panel that mode. Without the asset the panel keeps the mode it was built with.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "vehicle/KitSettings.h"

#include <string>

namespace vehicle {
class TouchControlPanel;
}

namespace tandem {

class AutoSwitchControls : public engine::Component {
public:
    AutoSwitchControls();

    /// The asset, relative to the asset folder.
    std::string settingsAsset = "vehicles/kit.json";
    /// The kit's settings after loading (defaults until then, or when the asset is missing).
    vehicle::KitSettings settings;
    bool loaded = false;
    /// The panel that gets the mode.
    engine::Ref<vehicle::TouchControlPanel> panel;

protected:
    void awake() override;
};

}  // namespace tandem
