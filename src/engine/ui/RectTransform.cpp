/*
 * Computes an element's rectangle from its parent's and keeps the Transform's local position in
 * step with it. Sizes are resolved up the parent chain on each call, while the position is stored
 * in the Transform as anchor offset plus anchored position. sync() reconciles the two, so position
 * getters and setters and localToCanvas() run it before relying on the Transform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RectTransform* RectTransform::parentRect() const {
    // Looked up again only when the parent changes: layout asks for it many times a frame.
    Transform* p = transform().parent();
    // A parent for which no live RectTransform is cached is searched again on each call, so one
    // added later is found.
    if (p != cachedParent_ || (cachedParentRect_.get() == nullptr && p)) {
        cachedParent_ = p;
        cachedParentRect_ = Ref<RectTransform>(p ? p->gameObject().getComponent<RectTransform>() : nullptr);
    }
    return cachedParentRect_.get();
}

glm::vec2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->size() : glm::vec2(0.0f);
    // With a parent 800 wide, anchors 0.25 and 0.75 and sizeDelta 20, the width is 400 + 20 = 420.
    // setSize() solves the same equation for sizeDelta_.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::setSize(glm::vec2 s) {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->size() : glm::vec2(0.0f);
    sizeDelta_ = s - parentSize * (anchorMax_ - anchorMin_);
}

Rect RectTransform::rect() const {
    const glm::vec2 s = size();
    // Pivot 0.25 and width 100 span -25 to 75, with the pivot at 0.
    return {-pivot_ * s, s};
}

glm::vec2 RectTransform::anchorOffset() const {
    const RectTransform* parent = parentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect pr = parent->rect();
    const glm::vec2 lo = pr.min + pr.size * anchorMin_;
    const glm::vec2 hi = pr.min + pr.size * anchorMax_;
    // For a parent 800 wide with a centred pivot, anchors 0 and 1 give -400 and 400; an own pivot
    // of 0.25 lands at -200.
    return lo + (hi - lo) * pivot_;
}

void RectTransform::sync() const {
    const glm::vec2 fresh = anchorOffset();
    Transform& t = transform();
    if (!offsetValid_) {
        // First layout: the local position set so far is the anchored position.
        glm::vec3 p = t.localPosition();
        t.setLocalPosition({p.x + fresh.x, p.y + fresh.y, p.z});
    } else if (t.parent() != syncedParent_ && !copied_) {
        // Re-parented: the Transform already holds the pose setParent chose (world pose kept);
        // the anchored position is whatever that is in the new parent.
    } else if (fresh != offset_) {
        // Only the change of offset is added, so direct writes to the Transform survive. With the
        // anchor at the right edge and a centred parent pivot, growth from 800 to 1000 moves x by
        // 100.
        glm::vec3 p = t.localPosition();
        t.setLocalPosition({p.x + fresh.x - offset_.x, p.y + fresh.y - offset_.y, p.z});
    }
    // Updated in every case, since anchoredPosition() subtracts offset_ from the local position.
    // copied_ lets a clone skip the re-parent case once, so it is shifted to its new parent's
    // offset.
    offset_ = fresh;
    offsetValid_ = true;
    syncedParent_ = t.parent();
    copied_ = false;
}

glm::vec2 RectTransform::anchoredPosition() const {
    sync();
    const glm::vec3 p = transform().localPosition();
    return glm::vec2(p.x, p.y) - offset_;
}

void RectTransform::setAnchoredPosition(glm::vec2 a) {
    sync();
    const glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({offset_.x + a.x, offset_.y + a.y, p.z});
}

void RectTransform::setAnchorMin(glm::vec2 a) { setAnchors(a, anchorMax_); }
void RectTransform::setAnchorMax(glm::vec2 a) { setAnchors(anchorMin_, a); }

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    // Unchanged anchors leave the position as it is (it would be read and written back).
    if (min == anchorMin_ && max == anchorMax_) return;
    // Read under the old anchors, because they feed the offset that sync() applies; setPivot()
    // keeps the same order.
    const glm::vec2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    setAnchoredPosition(ap);
}

void RectTransform::setPivot(glm::vec2 p) {
    const glm::vec2 ap = anchoredPosition();
    pivot_ = p;
    setAnchoredPosition(ap);
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The pivot sits at its fraction of the inset rectangle.
    const glm::vec2 ap{left * (1.0f - pivot_.x) - right * pivot_.x, bottom * (1.0f - pivot_.y) - top * pivot_.y};
    setAnchoredPosition(ap);
}

void RectTransform::place(glm::vec2 anchorAndPivot, glm::vec2 anchoredPos, glm::vec2 s) {
    anchorMin_ = anchorMax_ = pivot_ = anchorAndPivot;
    sizeDelta_ = s;
    setAnchoredPosition(anchoredPos);
}

glm::mat4 RectTransform::localToCanvas() const {
    // The ancestors' local positions are part of the world matrix, so they are synced too. The
    // order is free: offsets depend on sizes and pivots, not on positions.
    for (const RectTransform* r = this; r; r = r->parentRect()) r->sync();
    return transform().localToWorld();
}

glm::vec2 RectTransform::canvasCenter() const {
    const Rect r = rect();
    const glm::vec4 c = localToCanvas() * glm::vec4(r.center(), 0.0f, 1.0f);
    return {c.x, c.y};
}

void RectTransform::canvasCorners(glm::vec2 out[4]) const {
    const Rect r = rect();
    const glm::mat4 m = localToCanvas();
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 w = m * glm::vec4(local[i], 0.0f, 1.0f);
        out[i] = {w.x, w.y};
    }
}

bool RectTransform::containsCanvasPoint(glm::vec2 p) const {
    // Testing in local space handles rotation and scale; points on the edge count as inside.
    const glm::mat4 inv = glm::inverse(localToCanvas());
    const glm::vec4 l = inv * glm::vec4(p, 0.0f, 1.0f);
    return rect().contains({l.x, l.y});
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

}  // namespace engine::ui
