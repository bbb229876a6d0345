/*
 * Works out the effective alpha and switches of an object by walking from it towards the root and
 * folding in the enabled groups it meets, afresh on every query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine::ui {

void CanvasGroup::setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

namespace {
template <class F>
void walkGroups(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups();
        }
        // Checked after the inner loop, so the other enabled groups on the stopping object still
        // count. A disabled group is skipped before its flag is read and cannot end the walk.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1.0f;
    walkGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& object) {
    bool on = true;
    walkGroups(object, [&](const CanvasGroup& g) { on = on && g.interactable(); });
    return on;
}

bool CanvasGroup::blocksRaycastsOf(const GameObject& object) {
    bool on = true;
    walkGroups(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts(); });
    return on;
}

}  // namespace engine::ui
