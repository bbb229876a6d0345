#pragma once
// A page's fly-in: each time the object is shown, the elements of the four lists fly in from
// beyond the screen edges, and the whole object fades in through a group opacity the
// component adds to it when created. Placed on a page root by its builder.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

namespace tandem {

class MoveUI : public engine::Component {
public:
    MoveUI();

    /// Fly in from above (local y), from below, from the right and from the left (world).
    std::vector<engine::Ref<engine::GameObject>> top_UI, bottom_UI, right_UI, left_UI;
    /// Distance, in canvas units, the elements start away.
    float moveFrom = 1000.0f;
    float time_ = 1.0f;  ///< seconds of each flight (game time)
    float delay = 0.5f;  ///< seconds before the flights start
    engine::Ease easeEffect = engine::Ease::OutCubic;
    float alphaDuration = 3.0f;  ///< seconds of the fade from 0 to 1 (game time)

    /// The group opacity added when the component was created (nullptr before).
    engine::ui::CanvasGroup* group() const { return group_.get(); }

protected:
    void awake() override;
    void onEnable() override;
    /// Elements hidden mid-flight go back to where they fly to, so the next show starts right.
    void onDisable() override;

private:
    struct Flight {
        engine::Ref<engine::GameObject> element;
        engine::TweenHandle tween;
        engine::Space space;
        glm::vec3 home;
    };
    void fly(const std::vector<engine::Ref<engine::GameObject>>& list, engine::Space space, engine::Axes from);
    engine::Routine FadeGroup(float from, float to, float duration);

    engine::Ref<engine::ui::CanvasGroup> group_;
    std::vector<Flight> flights_;
};

}  // namespace tandem
