#pragma once
// ScaleMe's pop-in of buttons for pages shown while the game is paused: the same schedule,
// running on real time. Hidden, the buttons are back at full size at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "tandem/frontend/ScaleMe.h"

#include <vector>

namespace tandem {

class ScaleUI : public engine::Component {
public:
    ScaleUI();

    std::vector<engine::Ref<engine::GameObject>> buttons;
    float time_ = 0.5f;           ///< real seconds each pop takes
    float delay = 1.0f;           ///< in queue steps: the first pop waits delay x buttonQueDelay
    float buttonQueDelay = 0.2f;  ///< real seconds between pops
    engine::Ease easetype = engine::Ease::OutBack;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    ButtonPops pops_;
};

}  // namespace tandem
