#pragma once
// Small placement helpers for objects and interface items created under a new parent, whose
// inherited pose would otherwise carry over.

namespace engine {
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace tandem {

class Utils {
public:
    Utils() = delete;

    /// World position (0, 0, 0), no rotation, local scale (1, 1, 1).
    static void ResetPlacement(engine::Transform& object);
    /// Anchored position (0, 0), no local rotation, local scale (1, 1, 1).
    static void ResetInterfacePlacement(engine::ui::RectTransform& element);
};

}  // namespace tandem
