#pragma once
// Opacity and press switches for an object and everything below it: alpha multiplies down
// the tree (a group at 0.5 inside one at 0.5 draws at 0.25), interactable=false greys out
// every selectable inside, blocksRaycasts=false lets presses through to what lies below.
// Tweens fade it through AlphaTarget.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Cloneable<CanvasGroup>, public AlphaTarget, public IRaycastGroup {
public:
    CanvasGroup() { setTicking(false); }
    CanvasGroup(const CanvasGroup&) = default;

    float alpha() const override { return alpha_; }
    void setAlpha(float a) override;
    bool interactable() const override { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const override { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    /// The walk up the tree stops here: parents' alpha and switches do not apply below.
    bool ignoreParentGroups() const override { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    /// Product of the enabled groups' alpha from this object up (to a group that ignores parents).
    static float alphaOf(const GameObject& object);
    /// False when an enabled group on the way up is not interactable.
    static bool interactableOf(const GameObject& object);
    /// False when an enabled group on the way up does not block raycasts.
    static bool blocksRaycastsOf(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
