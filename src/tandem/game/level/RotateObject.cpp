/*
 * Turns an object in one of two ways: start() sets up an endless swing for Pendulum, and update()
 * adds a fixed step each frame for Rotation.
 */
#include "tandem/game/level/RotateObject.h"

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace tandem {

namespace {
// Relies on X, Y and Z being 0, 1 and 2, the order of a vector's components.
int axisIndex(RotationAxis a) { return static_cast<int>(a); }
engine::Axes only(RotationAxis a, float v) {
    switch (a) {
        case RotationAxis::X: return engine::Axes::x(v);
        case RotationAxis::Y: return engine::Axes::y(v);
        case RotationAxis::Z: break;
    }
    return engine::Axes::z(v);
}
}  // namespace

void RotateObject::start() {
    if (r_type != Typee::Pendulum) return;
    engine::GameObject& t = targetObject();
    glm::vec3 e = t.transform().localEulerAngles();
    const float start = e[axisIndex(axis)];
    // Starting at the low end makes the swing even about the start angle: 10 with a distance of 30
    // runs from -20 to 40.
    e[axisIndex(axis)] = start - pendulum_dist;
    t.transform().setLocalEulerAngles(e);
    // The tween is bound to this component because the target may be another object.
    engine::Tween::rotateTo(t, engine::Space::Local, only(axis, start + pendulum_dist), pendumum_time)
        .ease(engine::Ease::InOutSine)
        .loop(engine::LoopKind::PingPong, -1)
        .bindTo(*this);
}

void RotateObject::update() {
    if (r_type != Typee::Rotation || isPause || speed == 0.0f) return;
    glm::vec3 d(0.0f);
    d[axisIndex(axis)] = speed;
    targetObject().transform().rotate(d);
}

void RotateObject::remapReferences(const engine::CloneMap& map) { map.remap(target); }

}  // namespace tandem
