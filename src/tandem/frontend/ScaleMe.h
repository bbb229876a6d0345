#pragma once
// Buttons that pop in one after another each time their page is shown: button i grows from
// nothing after (delay + i) x buttonQueDelay seconds, and the elements of moveBtns rise from
// below the screen on the same schedule. Hidden, the buttons are back at full size at once.
// Runs on game time; ScaleUI is the same pop for paused pages.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
}

namespace tandem {

/// The pops of one show, so a hide can put everything back where it belongs.
class ButtonPops {
public:
    /// Element i scales from (0, 0) to its scale over `seconds`, after (delay + i) x queue seconds.
    void scaleIn(const std::vector<engine::Ref<engine::GameObject>>& list, float seconds, float delay, float queue,
                 engine::Ease curve, bool realTime);
    /// Element i rises from world y = -distance to where it is, on the same schedule.
    void riseIn(const std::vector<engine::Ref<engine::GameObject>>& list, float distance, float seconds, float delay,
                float queue, engine::Ease curve);
    /// Cancels what still runs: scaled elements get scale (1, 1, 1), risen ones their place back.
    void settle();

private:
    struct Pop {
        engine::Ref<engine::GameObject> element;
        engine::TweenHandle tween;
        bool rise;
        glm::vec3 home;
    };
    std::vector<Pop> pops_;
};

class ScaleMe : public engine::Component {
public:
    ScaleMe();

    std::vector<engine::Ref<engine::GameObject>> buttons, moveBtns;
    float time_ = 0.5f;           ///< seconds each pop takes
    float delay = 1.0f;           ///< in queue steps: the first pop waits delay x buttonQueDelay
    float buttonQueDelay = 0.2f;  ///< seconds between pops
    engine::Ease easetype = engine::Ease::OutBack;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    ButtonPops pops_;
};

}  // namespace tandem
