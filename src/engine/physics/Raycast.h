#pragma once
// What a ray cast reports, and the query options.

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {
class GameObject;
}

namespace engine::physics {

class Collider;
class RigidBody;

/// Every layer (bit n = layer n).
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Longest ray the queries accept (metres).
inline constexpr float kMaxRayDistance = 100000.0f;

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  ///< the collider's body, nullptr when static
    int triangleIndex = -1;          ///< for triangle mesh colliders
    GameObject* gameObject() const;
};

/// One ray of a group cast together (PhysicsWorld::raycastEach).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    float maxDistance = 1.0f;
};

struct RaycastOptions {
    std::uint32_t layerMask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::Collide;
    const RigidBody* ignoreBody = nullptr;  ///< e.g. the caster's own body
};

}  // namespace engine::physics
