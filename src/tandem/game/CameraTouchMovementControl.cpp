#include "tandem/game/CameraTouchMovementControl.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "tandem/game/TouchRegion.h"

#include <algorithm>
#include <cmath>

namespace tandem {

void CameraTouchMovementControl::awake() {
    Instance.set(this);
    if (auto* cam = engine::render::Camera::main()) {
        std::array<float, engine::render::kLayerCount> d{};  // 0 = the far plane
        for (int layer : kSmallPropLayers) d[layer] = kSmallPropCullDistance;
        cam->setLayerCullDistances(d);
    }
}

void CameraTouchMovementControl::start() { targetPos = transform().localPosition(); }

void CameraTouchMovementControl::DampAndTurn() {
    xOffset *= 0.95f;
    yOffset *= 0.9f;
    engine::Transform& t = transform();
    const glm::vec3 e = t.localEulerAngles();
    float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    pitch = std::clamp(pitch - yOffset, yMinLimit, yMaxLimit);
    t.setLocalEulerAngles({pitch, e.y + xOffset, 0.0f});
}

void CameraTouchMovementControl::TurnBy(float dx, float dy) {
    if (std::fabs(dx) > 0.01f) xOffset = dx * response;
    if (std::fabs(dy) > 0.01f) yOffset = dy * response;
    DampAndTurn();
}

void CameraTouchMovementControl::update() {
    if (LevelFailRoateCam) TurnBy(3.0f, 3.0f);
    const TouchRegion* region = TouchRegion::Instance.get();
    if (const engine::input::Input* input = engine::input::Input::find()) {
        for (const engine::input::Finger& f : input->fingers()) {
            const glm::vec2 pos(f.position.x, -f.position.y);  // y up, as the turn expects
            if (f.phase == engine::input::TouchPhase::Began) {
                if (region && region->ControlsPressed && StoreFingerID) {
                    rotationRef = pos;
                    rotationFingerId = f.id;
                    StoreFingerID = false;
                } else {
                    positionRef = pos;
                    positionFingerId = f.id;
                }
            }
            const bool lifted = f.phase == engine::input::TouchPhase::Ended || f.phase == engine::input::TouchPhase::Canceled;
            if (lifted || (region && region->ControlsReleased)) {
                if (f.id == rotationFingerId) {
                    rotationFingerId = -1;
                    StoreFingerID = true;
                } else if (f.id == positionFingerId) {
                    positionFingerId = -1;
                }
                continue;
            }
            if (f.id == rotationFingerId) {
                const glm::vec2 d = pos - rotationRef;
                rotationRef = pos;
                TurnBy(d.x, d.y);
            }
        }
    }
    DampAndTurn();
    engine::Transform& t = transform();
    const glm::vec3 to = targetPos - t.localPosition();
    if (glm::dot(to, to) >= 1e-10f) {
        const float k = std::clamp(static_cast<float>(f_PosLerpSpeed * engine::Time::deltaTime()), 0.0f, 1.0f);
        t.setLocalPosition(t.localPosition() + to * k);
    }
}

} // namespace tandem
