/*
 * Turns the camera pivot from finger drags. Each update finds which finger holds the turn, passes
 * its movement to TurnBy, which sets the turn rates, and lets DampAndTurn shrink those rates and
 * apply them to the local rotation. StoreFingerID keeps the claim to one finger until it is freed.
 * The same update glides the pivot towards targetPos.
 */
#include "tandem/game/CameraTouchMovementControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "tandem/game/TouchRegion.h"

#include <algorithm>
#include <cmath>

namespace tandem {

namespace {
constexpr std::int64_t kNone = -1;
}  // namespace

void CameraTouchMovementControl::awake() {
    Instance.set(this);
    cullingApplied_ = false;
    applyCulling();
}

void CameraTouchMovementControl::onDestroy() { Instance.clearIf(this); }

// Called from awake, start and each update, so it takes effect on the first call that finds a main
// camera; later calls return at once.
void CameraTouchMovementControl::applyCulling() {
    // The scene builds the camera under this pivot, after it: it may not be enabled yet here.
    if (cullingApplied_) return;
    engine::render::Camera* cam = engine::render::Camera::main();
    if (!cam) return;
    std::array<float, engine::render::kLayerCount> d{};  // 0 = the far plane
    for (int layer : kSmallPropLayers) d[layer] = kSmallPropCullDistance;
    cam->setLayerCullDistances(d);
    cullingApplied_ = true;
}

void CameraTouchMovementControl::start() {
    // Starting from its own position, the pivot stays put until targetPos is changed.
    targetPos = transform().localPosition();
    applyCulling();
}

// The rates shrink per call, not per second. A yaw rate of 0.3 turns 0.285 degrees, then about
// 0.271, and coasts about 5.7 degrees in all.
void CameraTouchMovementControl::DampAndTurn() {
    xOffset *= 0.95f;
    yOffset *= 0.9f;
    engine::Transform& t = transform();
    const glm::vec3 e = t.localEulerAngles();
    // Subtracting makes an upward drag lower the pitch, which the clamp holds within the limits.
    const float pitch = std::clamp(engine::Transform::signedAngle(e.x) - yOffset, yMinLimit, yMaxLimit);
    t.setLocalEulerAngles({pitch, e.y + xOffset, 0.0f});
}

void CameraTouchMovementControl::TurnBy(float dx, float dy) {
    // A movement of 0.01 or less keeps the old rate, so a resting finger lets the turn run out
    // instead of stopping it. With response 0.1, dx = 3 sets the rate to 0.3.
    if (std::fabs(dx) > 0.01f) xOffset = dx * response;
    if (std::fabs(dy) > 0.01f) yOffset = dy * response;
    DampAndTurn();
}

void CameraTouchMovementControl::update() {
    applyCulling();
    // Renews both rates every frame, so the yaw keeps going round while the pitch sinks to
    // yMinLimit and stays there.
    if (LevelFailRoateCam) TurnBy(3.0f, 3.0f);
    const TouchRegion* region = TouchRegion::Instance.get();
    if (const engine::input::Input* input = engine::input::Input::find()) {
        for (const engine::input::Finger& f : input->fingers()) {
            const glm::vec2 pos(f.position.x, -f.position.y);  // y up, as the turn expects
            if (f.phase == engine::input::TouchPhase::Began) {
                // Only a finger whose own press is on the region turns the camera: a thumb landing
                // on a pedal in the same frame as another on the free screen stays a pedal thumb.
                if (region && region->ControlsPressed && region->pressedBy(f.id) && StoreFingerID) {
                    rotationRef = pos;
                    rotationFingerId = f.id;
                    StoreFingerID = false;
                    traceDue_ = true;
                } else {
                    positionRef = pos;
                    positionFingerId = f.id;
                }
            }
            const bool lifted =
                f.phase == engine::input::TouchPhase::Ended || f.phase == engine::input::TouchPhase::Canceled;
            // The region's release frees a slot even if this finger has not lifted. The continue
            // below keeps a freed finger from turning the camera in the same frame.
            if (lifted || (region && region->ControlsReleased)) {
                // A free slot (-1) matches no finger.
                if (rotationFingerId != kNone && f.id == rotationFingerId) {
                    rotationFingerId = kNone;
                    StoreFingerID = true;
                    traceDue_ = true;
                } else if (positionFingerId != kNone && f.id == positionFingerId) {
                    positionFingerId = kNone;
                }
                continue;
            }
            if (rotationFingerId != kNone && f.id == rotationFingerId) {
                const glm::vec2 d = pos - rotationRef;
                // Moving the reference along makes d the movement since the last frame, not since
                // the press.
                rotationRef = pos;
                TurnBy(d.x, d.y);
            }
        }
    }
    // Runs with or without a finger, which gives the coasting; a dragging frame is therefore
    // damped twice, once in TurnBy and once here.
    DampAndTurn();
    engine::Transform& t = transform();
    const glm::vec3 to = targetPos - t.localPosition();
    if (glm::dot(to, to) >= 1e-10f) {
        // Covers a share of the remaining distance: at speed 2 and a 0.02 s frame, 4 percent. The
        // upper clamp stops a long frame from overshooting the target.
        const float k = std::clamp(static_cast<float>(f_PosLerpSpeed * engine::Time::deltaTime()), 0.0f, 1.0f);
        t.setLocalPosition(t.localPosition() + to * k);
    }
}

void CameraTouchMovementControl::lateUpdate() {
    if (!engine::Trace::enabled()) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (traceDue_ || lastTrace_ < 0.0 || now - lastTrace_ >= kTraceInterval) traceCamera();
}

void CameraTouchMovementControl::traceCamera() {
    traceDue_ = false;
    lastTrace_ = engine::Time::realtimeSinceStartup();
    auto rounded = [](float x, double perUnit) { return std::round(static_cast<double>(x) * perUnit) / perUnit; };
    const glm::vec3 e = transform().localEulerAngles();
    nlohmann::json fields = {{"pitch", rounded(engine::Transform::signedAngle(e.x), 100.0)},
                             {"yaw", rounded(e.y, 100.0)},
                             {"turning", rotationFingerId != kNone}};
    const engine::render::Camera* cam = engine::render::Camera::main();
    const engine::GameObject* player = gameObject().world().findWithTag("Player");
    if (cam && player) {
        const glm::vec3 v = cam->worldToViewportPoint(player->transform().position());
        fields["player"] = {rounded(v.x, 1000.0), rounded(v.y, 1000.0), rounded(v.z, 100.0)};
        // The depth test comes first because a point behind the camera can still project inside
        // 0..1.
        fields["inView"] = v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    }
    engine::Trace::emit("camera", std::move(fields));
}

}  // namespace tandem
