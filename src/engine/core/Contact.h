#pragma once
// What a component is told when its object's colliders touch or enter another's.
// Declared here so the object tree needs no physics; the physics module fills it in.

#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Component;

/// One side of a contact change, seen from the component receiving the callback.
struct Contact {
    GameObject* otherObject = nullptr;   ///< object of the other collider
    Component* otherCollider = nullptr;  ///< the other collider component
    Component* ownCollider = nullptr;    ///< this object's collider involved
    glm::vec3 point{0.0f};               ///< a world contact point (collisions only)
    glm::vec3 normal{0.0f};              ///< contact normal pointing towards this object
    glm::vec3 relativeVelocity{0.0f};    ///< other's velocity minus ours at first touch
};

}  // namespace engine
