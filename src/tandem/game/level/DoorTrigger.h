#pragma once
// The volume in front of a roadside door: opens the door as the player comes near and shuts it
// 2 s after the player has gone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class CarDoor;

class DoorTrigger : public engine::Cloneable<DoorTrigger> {
public:
    engine::Ref<CarDoor> door;

    void onTriggerEnter(const engine::Contact& contact) override;
    void onTriggerExit(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace tandem
