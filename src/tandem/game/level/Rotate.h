#pragma once
// Spins its object about the vertical at 100 degrees a game second (windmills, signs), keeping
// the pitch and roll it started with.

#include "engine/core/Component.h"

namespace tandem {

class Rotate : public engine::Cloneable<Rotate> {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

protected:
    void start() override;
    void update() override;

private:
    float pitch_ = 0.0f, yaw_ = 0.0f, roll_ = 0.0f;
};

}  // namespace tandem
