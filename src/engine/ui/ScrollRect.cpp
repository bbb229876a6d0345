#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
/// Below this speed (canvas units per second) a glide is over.
constexpr float kRestSpeed = 30.0f;
/// A pause this long (real seconds) before the lift means the finger stopped: no flick.
constexpr double kFlickWindow = 0.1;
}  // namespace

ScrollRect::ScrollRect(const ScrollRect& o)
    : Cloneable(o),
      content(o.content),
      horizontal(o.horizontal),
      vertical(o.vertical),
      minPosition(o.minPosition),
      maxPosition(o.maxPosition),
      wheelStep(o.wheelStep),
      snapStep(o.snapStep),
      settleSeconds(o.settleSeconds),
      decelerationRate(o.decelerationRate),
      valueChanged_(o.valueChanged_),
      scrollEnded_(o.scrollEnded_) {}

void ScrollRect::remapReferences(const CloneMap& map) {
    map.remap(content);
    valueChanged_.remapReferences(map);
    scrollEnded_.remapReferences(map);
}

glm::vec2 ScrollRect::position() const {
    const RectTransform* c = content.get();
    return c ? glm::vec2(c->transform().localPosition()) : glm::vec2(0.0f);
}

glm::vec2 ScrollRect::clamp(glm::vec2 p) const {
    const glm::vec2 lo = glm::min(minPosition, maxPosition), hi = glm::max(minPosition, maxPosition);
    const glm::vec2 now = position();
    return {horizontal ? std::clamp(p.x, lo.x, hi.x) : now.x, vertical ? std::clamp(p.y, lo.y, hi.y) : now.y};
}

glm::vec2 ScrollRect::allowed(glm::vec2 d) const { return {horizontal ? d.x : 0.0f, vertical ? d.y : 0.0f}; }

glm::vec2 ScrollRect::snapped(glm::vec2 p) const {
    if (snapStep <= 0.0f) return p;
    auto snap = [this](float v, float origin) { return origin + std::round((v - origin) / snapStep) * snapStep; };
    return clamp({snap(p.x, maxPosition.x), snap(p.y, maxPosition.y)});
}

void ScrollRect::setPosition(glm::vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const glm::vec2 q = clamp(p);
    const glm::vec3 old = c->transform().localPosition();
    c->transform().setLocalPosition({q.x, q.y, old.z});
}

void ScrollRect::move(glm::vec2 p) {
    const glm::vec2 before = position();
    setPosition(p);
    const glm::vec2 after = position();
    if (after != before) valueChanged_.invoke(after);
}

void ScrollRect::stopContentTweens() {
    if (RectTransform* c = content.get()) Tween::cancelAll(c->gameObject());
}

glm::vec2 ScrollRect::toContentUnits(glm::vec2 canvasUnits) const {
    glm::vec2 scale{1.0f};
    if (const RectTransform* c = content.get())
        if (const Transform* parent = c->transform().parent()) scale = glm::vec2(parent->lossyScale());
    return canvasUnits / glm::max(glm::abs(scale), glm::vec2(1e-4f));
}

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    if (!content) return;
    stopContentTweens();
    state_ = State::Dragging;
    velocity_ = glm::vec2(0.0f);
    lastDragTime_ = Time::unscaledTime();
    // Measured from the press, so the content keeps to the finger from where it went down.
    dragOrigin_ = position();
    pointerOrigin_ = e.pressCanvasPosition;
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (state_ != State::Dragging) return;
    const glm::vec2 before = position();
    move(dragOrigin_ + allowed(toContentUnits(e.canvasPosition - pointerOrigin_)));
    const glm::vec2 d = position() - before;
    const double now = Time::unscaledTime();
    const double dt = now - lastDragTime_;
    if (dt > 1e-6) {
        // Smoothed, so one uneven frame does not decide the flick.
        const glm::vec2 v = d / static_cast<float>(dt);
        velocity_ = glm::mix(velocity_, v, 0.6f);
    }
    lastDragTime_ = now;
}

void ScrollRect::onEndDrag(const PointerEventData&) {
    if (state_ != State::Dragging) return;
    if (Time::unscaledTime() - lastDragTime_ > kFlickWindow) velocity_ = glm::vec2(0.0f);
    velocity_ = allowed(velocity_);
    if (snapStep > 0.0f) {
        // Where the glide would come to rest (exponential slowing), then the step nearest it.
        const float decay = -std::log(std::clamp(decelerationRate, 1e-4f, 0.9999f));
        const glm::vec2 rest = decelerationRate > 0.0f ? position() + velocity_ / decay : position();
        settleAt(snapped(rest));
    } else if (glm::length(velocity_) > kRestSpeed && decelerationRate > 0.0f) {
        state_ = State::Gliding;
    } else {
        finish();
    }
}

void ScrollRect::onScroll(const PointerEventData& e) {
    if (!content || state_ == State::Dragging) return;
    stopContentTweens();
    // Turning the wheel towards the player shows what comes next: further right or further down.
    const float notches = e.scrollDelta.y - e.scrollDelta.x;
    glm::vec2 d{0.0f};
    if (horizontal && !vertical) d.x = notches * wheelStep;
    else d = allowed({-e.scrollDelta.x * wheelStep, -e.scrollDelta.y * wheelStep});
    // Turns in quick succession add up from where the last one was heading.
    const glm::vec2 from = state_ == State::Settling ? settleTo_ : position();
    settleAt(snapped(clamp(from + d)));
}

void ScrollRect::settleAt(glm::vec2 target) {
    state_ = State::Settling;
    settleFrom_ = position();
    settleTo_ = clamp(target);
    settleElapsed_ = 0.0;
    velocity_ = glm::vec2(0.0f);
    if (settleFrom_ == settleTo_) finish();
}

void ScrollRect::finish() {
    state_ = State::Idle;
    velocity_ = glm::vec2(0.0f);
    scrollEnded_.invoke(position());
}

void ScrollRect::update() {
    if (state_ == State::Idle || state_ == State::Dragging || !content) return;
    const double dt = Time::unscaledDeltaTime();
    if (state_ == State::Gliding) {
        velocity_ *= static_cast<float>(std::pow(static_cast<double>(decelerationRate), dt));
        const glm::vec2 before = position();
        move(before + velocity_ * static_cast<float>(dt));
        // Stopped by a limit or slowed to nothing.
        if (glm::length(velocity_) < kRestSpeed || position() == before) finish();
        return;
    }
    settleElapsed_ += dt;
    const float k = settleSeconds <= 0.0f ? 1.0f : std::min(1.0f, static_cast<float>(settleElapsed_ / settleSeconds));
    const float eased = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);  // out-cubic: quick start, soft landing
    move(glm::mix(settleFrom_, settleTo_, eased));
    if (k >= 1.0f) finish();
}

void ScrollRect::onDisable() {
    // A hidden view stops where it is; its next scroll starts afresh.
    if (state_ != State::Idle) {
        state_ = State::Idle;
        velocity_ = glm::vec2(0.0f);
    }
}

}  // namespace engine::ui
