#pragma once
// A hinged door (a roadside garage door): DoorOpen swings it to -70 degrees about its local axis
// over 1 s with the door sound; DoorClose shuts it at once with the closing sound. A DoorTrigger
// beside it, or a button, calls the two.

#include "engine/core/Component.h"

namespace tandem {

enum class RotateType { X = 0, Y = 1, Z = 2 };

class CarDoor : public engine::Cloneable<CarDoor> {
public:
    RotateType rotatetype = RotateType::Y;

    void DoorOpen();
    void DoorClose();
};

}  // namespace tandem
