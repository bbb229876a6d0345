#pragma once
// Sits on every computer-driven vehicle: gives it the player's engine tuning, holds the chain's
// attachment points on its side, and applies the AI's finish rule (completes a chained level,
// loses a race). AIController switches on the current level's entry of its per-level list.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <vector>

namespace vehicle {
class CarController;
}

namespace tandem {

class AiManager : public engine::Cloneable<AiManager> {
public:
    /// The AiManager of the most recently switched-on AI vehicle.
    static inline engine::InstanceSlot<AiManager> instance;

    /// Added to the chain's right joint position when the vehicle is placed.
    glm::vec3 chainAttachPos{0.0f};
    /// Where the chain's right end is hooked, 1 s after the level is built.
    engine::Ref<engine::GameObject> chainHolder;

    vehicle::CarController* car() const { return car_; }

    void awake() override;
    void onEnable() override;
    void start() override;
    void onTriggerEnter(const engine::Contact& contact) override;

private:
    vehicle::CarController* car_ = nullptr;
};

/// One entry per level (index = level number - 1), all off until the level's is switched on.
class AIController : public engine::Cloneable<AIController> {
public:
    std::vector<engine::Ref<engine::GameObject>> ai;

    void start() override;
};

}  // namespace tandem
