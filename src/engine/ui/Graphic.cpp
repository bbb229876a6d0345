/*
 * Ensures a drawn element has a RectTransform, at awake and again on use, and mixes its final
 * colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::awake() {
    if (!gameObject().getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

RectTransform& Graphic::rect() const {
    // A copy may carry the original's cached pointer, so the owner is compared before the cache is
    // trusted.
    if (RectTransform* r = rect_.get(); r && &r->gameObject() == &gameObject()) return *r;
    RectTransform* r = gameObject().getComponent<RectTransform>();
    if (!r) r = &gameObject().addComponent<RectTransform>();
    rect_ = Ref<RectTransform>(r);
    return *r;
}

glm::vec4 Graphic::drawColor(float groupAlpha) const {
    glm::vec4 c = color_ * tint_;
    c.a *= groupAlpha;
    return c;
}

}  // namespace engine::ui
