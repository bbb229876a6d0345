#pragma once
// Axis-aligned box, used for culling and sorting.

#include <glm/glm.hpp>

#include <limits>

namespace engine::render {

struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool empty() const { return min.x > max.x; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    void encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void encapsulate(const Bounds& b) {
        if (b.empty()) return;
        encapsulate(b.min);
        encapsulate(b.max);
    }
    /// Box around this box after an affine transform.
    Bounds transformed(const glm::mat4& m) const;
};

}  // namespace engine::render
