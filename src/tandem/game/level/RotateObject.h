#pragma once
// Turns an obstacle: `Rotation` turns it by `speed` degrees every frame (per frame, not per
// second) about a local axis; `Pendulum` swings it from start - pendulum_dist to start +
// pendulum_dist and back for ever (easeInOutSine, pendumum_time per swing).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

enum class Typee { Rotation = 0, Pendulum = 1 };
enum class RotationAxis { X = 0, Y = 1, Z = 2 };

class RotateObject : public engine::Cloneable<RotateObject> {
public:
    engine::Ref<engine::GameObject> target;  ///< itself when not set
    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Z;
    float pendulum_dist = 1.0f;  ///< degrees either side
    float pendumum_time = 1.0f;  ///< seconds per swing
    float speed = 0.0f;          ///< degrees per frame (Rotation)
    bool isPause = false;

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void start() override;
    void update() override;

private:
    engine::GameObject& targetObject() { return target ? *target : gameObject(); }
};

}  // namespace tandem
