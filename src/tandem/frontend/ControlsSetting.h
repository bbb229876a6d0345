#pragma once
// The steering choice popup of the settings page: two options, the steering wheel (check mark
// 0) and the on-screen buttons (check mark 1). The first time it starts in a scene it resets
// the choice to the steering wheel, without touching the marks.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>

namespace engine {
class GameObject;
}

namespace tandem {

class ControlsPanel;

class ControlsSetting : public engine::Component {
public:
    ControlsSetting();

    /// Check marks: 0 on the steering wheel option, 1 on the buttons option.
    std::array<engine::Ref<engine::GameObject>, 2> rightMark;
    /// The game's side of the touch-control panel the choice goes to; without one the choice
    /// is only stored.
    engine::Ref<ControlsPanel> controlsPanel;

    /// 0 chooses the steering wheel; any other value the buttons.
    void ControslType(int index);
    /// Hides the popup.
    void ClosePopup();

protected:
    void start() override;

private:
    void changeController(int index);
    void mark(int shown);
};

}  // namespace tandem
