#pragma once
// Lets the player orbit the camera by dragging a finger that started on the touch region, with
// the turn running out smoothly after the finger lifts; pitch stays within its limits. On
// creation it sets the main camera's culling distances for the small-prop layers.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace tandem {

class CameraTouchMovementControl : public engine::Cloneable<CameraTouchMovementControl> {
public:
    static inline engine::InstanceSlot<CameraTouchMovementControl> Instance;
    /// Layers of small props that are not drawn beyond kSmallPropCullDistance.
    static constexpr int kSmallPropLayers[] = {13, 19, 28};
    static constexpr float kSmallPropCullDistance = 50.0f;

    float response = 0.1f;
    float yMinLimit = 10.0f, yMaxLimit = 80.0f;
    float xOffset = 0.0f, yOffset = 0.0f;
    std::int64_t positionFingerId = -1, rotationFingerId = -1;
    bool StoreFingerID = true;
    glm::vec2 rotationRef{0.0f}, positionRef{0.0f};
    bool LevelFailRoateCam = false;
    glm::vec3 targetPos{0.0f};
    float f_PosLerpSpeed = 2.0f;

    /// One frame of turning from a finger movement (dx, dy in screen points, y up).
    void TurnBy(float dx, float dy);

    void awake() override;
    void start() override;
    void update() override;

private:
    void DampAndTurn();
};

} // namespace tandem
