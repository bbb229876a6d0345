/*
 * Places the camera behind and above its target once per late update, easing its position, heading
 * and look point. All movement goes through place(), which either eases by the frame time or
 * jumps. The target's velocity is estimated from its last position, so that position and hasLast_
 * must be kept up to date on each call.
 */
#include "vehicle/FollowCamera.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

void FollowCamera::setTarget(engine::GameObject* target) {
    target_ = target;
    // Forgets the old target's position, so the gap between two targets is never taken for speed.
    hasLast_ = false;
    if (target) snap();
}

void FollowCamera::remapReferences(const engine::CloneMap& map) { map.remap(target_); }

void FollowCamera::snap() { place(0.0f, true); }

void FollowCamera::lateUpdate() { place(static_cast<float>(engine::Time::deltaTime()), false); }

void FollowCamera::place(float dt, bool instant) {
    engine::GameObject* t = target_.get();
    if (!t) return;
    const engine::Transform& tt = t->transform();
    const glm::vec3 pos = tt.position();
    if (!hasLast_ || instant) {
        velocity_ = glm::vec3(0.0f);
        // A first placement counts as a jump too, since there is no earlier position to ease from.
        instant = true;
    } else if (dt > 0.0f) {
        // Velocity from the target's motion: the camera needs no physics to look ahead.
        const glm::vec3 v = (pos - lastTargetPos_) / dt;
        // Eases toward the measured velocity to hide frame jitter: at dt 0.02 it takes 16% of the
        // difference, and from dt 0.125 on all of it.
        velocity_ += (v - velocity_) * std::clamp(dt * 8.0f, 0.0f, 1.0f);
    }
    lastTargetPos_ = pos;
    hasLast_ = true;

    // Heading: the target's forward on the ground plane, turned smoothly; while moving fast
    // backwards we still stay behind the nose, as a driver expects.
    glm::vec3 fwd = tt.forward();
    fwd.y = 0.0f;
    // A target pointing straight up or down has no ground direction; the last heading is kept, as
    // normalizing a zero vector gives NaN.
    if (glm::length(fwd) < 1e-4f) fwd = heading_;
    fwd = glm::normalize(fwd);
    const float rotK = instant ? 1.0f : std::clamp(dt * settings.rotationSmoothing, 0.0f, 1.0f);
    // When the target faces exactly the other way, a blend of one half cancels to zero; the tiny x
    // offset leaves something to normalize.
    heading_ = glm::normalize(glm::mix(heading_, fwd, rotK) + glm::vec3(1e-6f, 0.0f, 0.0f));

    const glm::vec3 desired = pos - heading_ * settings.distance + glm::vec3(0.0f, settings.height, 0.0f);
    engine::Transform& me = transform();
    const float posK = instant ? 1.0f : std::clamp(dt * settings.positionSmoothing, 0.0f, 1.0f);
    // The clamp to 1 stops a long frame from carrying the camera past the desired point.
    me.setPosition(glm::mix(me.position(), desired, posK));

    glm::vec3 ahead = velocity_ * settings.lookAhead;
    ahead.y = 0.0f;
    const glm::vec3 look = pos + glm::vec3(0.0f, settings.lookHeight, 0.0f) + ahead;
    lookPoint_ = instant ? look : glm::mix(lookPoint_, look, posK);
    // Skipped when the look point lies practically on the camera, where no viewing direction
    // exists.
    if (glm::length(lookPoint_ - me.position()) > 1e-3f) me.lookAt(lookPoint_);
}

}  // namespace vehicle
