/*
 * Puts an object or interface item back to a neutral pose.
 */
#include "tandem/frontend/Utils.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace tandem {

void Utils::ResetPlacement(engine::Transform& object) {
    // World position, so a displaced parent does not shift the object; the scale below is relative
    // to the parent.
    object.setPosition(glm::vec3(0.0f));
    object.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    object.setLocalScale(glm::vec3(1.0f));
}

void Utils::ResetInterfacePlacement(engine::ui::RectTransform& element) {
    element.setAnchoredPosition(glm::vec2(0.0f));
    element.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    element.transform().setLocalScale(glm::vec3(1.0f));
}

}  // namespace tandem
