/*
 * Turns a press or drag on the canvas into a value and lays out the fill and handle to match. A
 * pointer position becomes a fraction of the slider's rect, then a value, which is clamped,
 * optionally rounded and stored. Changes to the value, range or direction end in updateVisuals,
 * which works from the normalized value alone.
 */
#include "engine/ui/Slider.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::setRange(float min, float max) {
    min_ = min;
    // An upside-down range collapses onto min: setRange(5, 2) gives 5..5.
    max_ = std::max(min, max);
    // Runs even if the value stays the same, since its fraction of the new range may differ.
    // Listeners are not called.
    setValueWithoutNotify(value_);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    setValueWithoutNotify(value_);
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    updateVisuals();
}

float Slider::clampValue(float v) const {
    v = std::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    const float nv = clampValue(v);
    // Compared after rounding, so with whole numbers a drag from 3 to 3.4 is no change and stays
    // silent.
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    onValueChanged_.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

// With 10..20 a value of 15 gives 0.5; an empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) { setValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_)); }

void Slider::setFillRect(RectTransform* r) {
    fill_ = Ref<RectTransform>(r);
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handle_ = Ref<RectTransform>(r);
    updateVisuals();
}

void Slider::onEnable() {
    Selectable::onEnable();
    updateVisuals();
}

void Slider::setFromCanvasPoint(glm::vec2 p) {
    RectTransform* own = gameObject().getComponent<RectTransform>();
    if (!own) return;
    const glm::vec4 l = glm::inverse(own->localToCanvas()) * glm::vec4(p, 0.0f, 1.0f);
    const Rect r = own->rect();
    const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    // The lower bound on the size avoids dividing by zero on a rect with no extent.
    float t = horizontal ? (l.x - r.min.x) / std::max(1e-4f, r.size.x) : (l.y - r.min.y) / std::max(1e-4f, r.size.y);
    // Reversed directions count from the far end: a press a quarter of the way from the left gives
    // 0.75 for RightToLeft.
    if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (interactable()) setFromCanvasPoint(e.canvasPosition);
}

void Slider::onDrag(const PointerEventData& e) {
    // Asked on each drag event, so a slider switched off mid-drag stops following the finger.
    if (interactable()) setFromCanvasPoint(e.canvasPosition);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* f = fill_.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // At t = 0.3 a reversed fill spans anchors 0.7 to 1, a forward one 0 to 0.3.
        if (reversed) lo[axis] = 1.0f - t;
        else hi[axis] = t;
        f->setAnchors(lo, hi);
        f->setSizeDelta(glm::vec2(0.0f));
        f->setAnchoredPosition(glm::vec2(0.0f));
    }
    if (RectTransform* h = handle_.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        // Read before the anchors change and written back after, so the handle keeps its size
        // delta.
        const glm::vec2 size = h->sizeDelta();
        h->setAnchors(lo, hi);
        h->setSizeDelta(size);
        h->setAnchoredPosition(glm::vec2(0.0f));
    }
}

void Slider::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    map.remap(fill_);
    map.remap(handle_);
    onValueChanged_.remapReferences(map);
}

}  // namespace engine::ui
