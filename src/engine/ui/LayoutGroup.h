#pragma once
// Arranges the active children of its element in a row, a column or a grid, centred in the
// element's rectangle, children keeping their sizes (grid cells get cellSize). For containers
// whose items are created at run time (reward cards, flag buttons). Arranged every frame after
// the update hooks and again when the interface is drawn; arrange() does it at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine::ui {

class LayoutGroup : public Cloneable<LayoutGroup> {
public:
    enum class Kind { Horizontal, Vertical, Grid };

    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    Kind kind = Kind::Horizontal;
    /// Gap between neighbours (x between columns, y between rows), canvas units.
    glm::vec2 spacing{20.0f};
    /// Grid only: size given to every child, and children per row (0 = as many as fit).
    glm::vec2 cellSize{100.0f};
    int columns = 0;

    /// Places the children now.
    void arrange();

protected:
    void lateUpdate() override { arrange(); }
};

}  // namespace engine::ui
