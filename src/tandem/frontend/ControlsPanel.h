#pragma once
// The game's side of the kit's touch-control panel: ChangeController applies a steering type
// and remembers the player's choice in "controlstypeenum" (buttons 0, wheel 2; tilt is never
// stored), and when the panel first comes up in a level it brings back the stored choice. In
// the menu it sits without a panel, where a choice is only stored for the next level.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vehicle {
class TouchControlPanel;
}

namespace tandem {

class ControlsPanel : public engine::Component {
public:
    ControlsPanel();

    /// The kit's panel this drives; null in the menu.
    engine::Ref<vehicle::TouchControlPanel> panel;

    /// 0 buttons (stored 0), 1 tilt (not stored), 2 steering wheel (stored 2); other values
    /// do nothing.
    void ChangeController(int index);

    /// Stores 0 or 2 (the only steering choices kept); other values store nothing.
    static void StoreSteering(int index);
    /// The stored choice as a steering type. A value below 0 or above 2 (a hand-edited or old
    /// store) reads as the nearest end of that range, 0 or 2, and is logged.
    static int StoredSteering();

protected:
    /// Restores the stored choice when the panel is in touch-screen mode: 0 and 2 apply, any
    /// other value leaves the panel's steering as the scene set it. Done when the panel is
    /// first shown rather than a frame later, so the wrong controls never flash up.
    void awake() override;
};

}  // namespace tandem
