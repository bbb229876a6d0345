#pragma once
// Third-person camera rig: sits on the camera's object and follows a target (a vehicle's
// drivable body) from behind and above, smoothed, looking a little ahead of where the target is
// going. Created by the scene; the game sets its target when the level is built.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "vehicle/KitSettings.h"

#include <glm/glm.hpp>

namespace vehicle {

class FollowCamera : public engine::Cloneable<FollowCamera> {
public:
    /// The object followed; null stops the camera where it is.
    void setTarget(engine::GameObject* target);
    engine::GameObject* target() const { return target_.get(); }
    /// Puts the camera at its resting place behind the target at once (after a teleport).
    void snap();

    CameraSettings settings;

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void lateUpdate() override;

private:
    void place(float dt, bool instant);

    engine::Ref<engine::GameObject> target_;
    glm::vec3 lastTargetPos_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    glm::vec3 lookPoint_{0.0f};
    bool hasLast_ = false;
};

}  // namespace vehicle
