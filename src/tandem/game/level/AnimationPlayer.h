#pragma once
// The animation of a track object (a barrier arm, a swinging gantry): one rotation or move tween,
// played whenever the component is enabled and stopped when it is disabled. Switching the
// component on and off is how the train and the obstacle triggers start their animations.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>
#include <string>

namespace tandem {

class AnimationPlayer : public engine::Cloneable<AnimationPlayer> {
public:
    enum class Kind { Rotate, Move };
    Kind kind = Kind::Rotate;
    glm::vec3 to{0.0f};  ///< local Euler angles (Rotate) or local position (Move)
    float seconds = 1.0f;
    std::string ease = "easeInOutSine";
    engine::LoopKind loop = engine::LoopKind::None;
    /// Plays once when enabled; true after the first play.
    bool played = false;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::TweenHandle tween_;
};

}  // namespace tandem
