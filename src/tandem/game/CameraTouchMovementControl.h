#pragma once
// Lets the player orbit the camera by dragging a finger that started on the touch region, with
// the turn running out smoothly after the finger lifts; pitch stays within its limits. It sits
// on the pivot the camera rig hangs from. It sets the main camera's culling distances for the
// small-prop layers as soon as that camera exists, and writes the `camera` trace event.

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
    /// Real seconds between two `camera` trace events while nothing else happens.
    static constexpr double kTraceInterval = 0.25;

    float response = 0.1f;                                      ///< drag-to-turn factor
    float yMinLimit = 10.0f, yMaxLimit = 80.0f;                 ///< pitch limits, degrees
    float xOffset = 0.0f, yOffset = 0.0f;                       ///< current turn rates, degrees a frame
    std::int64_t positionFingerId = -1, rotationFingerId = -1;  ///< tracked fingers, -1 = none
    bool StoreFingerID = true;                                  ///< the next press on the region may claim the turn
    glm::vec2 rotationRef{0.0f}, positionRef{0.0f};             ///< last positions of the tracked fingers
    bool LevelFailRoateCam = false;                             ///< turns the camera on its own
    glm::vec3 targetPos{0.0f};                                  ///< local position the pivot glides to
    float f_PosLerpSpeed = 2.0f;

    /// One frame of turning from a finger movement (dx, dy in screen points, y up).
    void TurnBy(float dx, float dy);
    /// True once the main camera has taken the small-prop culling distances.
    bool cullingApplied() const { return cullingApplied_; }

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void DampAndTurn();
    void applyCulling();
    void traceCamera();

    bool cullingApplied_ = false;
    bool traceDue_ = true;
    double lastTrace_ = -1.0;
};

}  // namespace tandem
