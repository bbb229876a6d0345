#pragma once
// A car shuttling on a road below the track: it drives along its own downward axis (the model
// lies on its back, nose down) and turns round at the trigger volumes tagged "TrafficTrigger1"
// (local rotation (-90, 180, 0)) and "TrafficTrigger2" (world rotation (-90, 0, 0)).

#include "engine/core/Component.h"

namespace tandem {

class Traffic : public engine::Cloneable<Traffic> {
public:
    float speed = 500.0f;  ///< units per game second

    void onTriggerEnter(const engine::Contact& contact) override;

protected:
    void update() override;
};

}  // namespace tandem
