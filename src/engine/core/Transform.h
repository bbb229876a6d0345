#pragma once
// Position, rotation and scale of a game object, relative to its parent.
// Coordinates: x right, y up, z forward; angles in degrees. Owned by its GameObject.
// The world matrix, its inverse and the world rotation are kept once worked out, until this
// transform or a parent changes (each change takes a new number from one counter), so a still
// object is not worked out again; the numbers are the same as worked out anew.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    /// Parent transform, or nullptr for a root object.
    Transform* parent() const { return parent_; }
    /// Re-parents; keeps the world pose when keepWorld is true (the default), else the local pose.
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    /// First direct child with that name, or nullptr.
    Transform* findChild(const std::string& name) const;
    /// Depth-first search of the whole subtree by name, or nullptr.
    Transform* findDeep(const std::string& name) const;
    bool isChildOf(const Transform& other) const;

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        touch();
    }
    /// Grows whenever the local pose or the parent of this transform or of any parent changes:
    /// an unchanged value means an unchanged world pose.
    std::uint64_t poseStamp() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& worldPosition);
    glm::quat rotation() const;
    void setRotation(const glm::quat& worldRotation);
    /// Scale of the whole chain of parents, ignoring rotation skew.
    glm::vec3 lossyScale() const;

    /// Euler angles in degrees, each in [0, 360). Order of application: z, then x, then y.
    /// signedAngle turns one of them into (-180, 180] (350 reads -10).
    static float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;

    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates about the local axes by Euler degrees.
    void rotate(const glm::vec3& degrees);
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    /// Converts Euler degrees (z, x, y order) to a quaternion and back.
    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    void detachChild(Transform* child);
    void touch() { changed_ = ++stamps_; }
    /// Whether nothing on the way to the root changed after `at` (0: never worked out).
    bool unchangedSince(std::uint64_t at) const;

    static inline std::uint64_t stamps_ = 0;  // the counter every change and every kept value draws from

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t changed_ = ++stamps_;  // the last change of the local pose or of the parent
    mutable std::uint64_t worldAt_ = 0, inverseAt_ = 0, rotationAt_ = 0;  // when each was kept
    mutable glm::mat4 world_{1.0f}, inverse_{1.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
