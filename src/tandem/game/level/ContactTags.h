#pragma once
// Helpers for the track components' contact hooks: what the other side of a contact is.

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace tandem {

/// The other side's collider object carries the tag, or (for colliders on a body's child
/// parts) the object of the body it belongs to does.
inline bool ContactHasTag(const engine::Contact& c, const char* tag) {
    if (c.otherObject && c.otherObject->compareTag(tag)) return true;
    if (auto* col = dynamic_cast<engine::physics::Collider*>(c.otherCollider))
        if (engine::physics::RigidBody* b = col->attachedRigidBody()) return b->gameObject().compareTag(tag);
    return false;
}

/// The rigid body the other collider belongs to, or nullptr for a static collider.
inline engine::physics::RigidBody* ContactBody(const engine::Contact& c) {
    if (auto* col = dynamic_cast<engine::physics::Collider*>(c.otherCollider)) return col->attachedRigidBody();
    return nullptr;
}

}  // namespace tandem
