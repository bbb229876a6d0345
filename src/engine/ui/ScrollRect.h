#pragma once
// A scroll view: a finger or mouse dragged over its element (or anything inside it) and turns
// of the mouse wheel over it move its content element along the allowed axes, kept within
// limits. After a flick the content glides on and slows down; with a snap step it then settles
// on the nearest step. Buttons inside still click; once a finger moves beyond the event
// system's drag threshold the drag belongs to the scroll view and the button gets no click.
//
// Positions are the content's Transform local position (what position tweens move), so a tween
// may scroll the content too; a drag or wheel turn cancels the content's running tweens.
// Motion runs on real time: the view scrolls while the game is paused.
// Give the element a raycast target (an Image, transparent if need be) so presses between the
// items reach it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>

namespace engine::ui {

class RectTransform;

class ScrollRect : public Cloneable<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    /// The element that moves (usually a child of this one).
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    /// Limits of the content's local position, per axis (min <= max).
    glm::vec2 minPosition{0.0f};
    glm::vec2 maxPosition{0.0f};
    /// Canvas units one wheel notch moves the content (one snap step when snapping).
    float wheelStep = 100.0f;
    /// When above 0: a scroll comes to rest on the nearest multiple of this, counted from
    /// maxPosition (the first item).
    float snapStep = 0.0f;
    /// Seconds the content takes to settle on its snap step or wheel target.
    float settleSeconds = 0.25f;
    /// Fraction of a flick's speed left after one second of gliding (0 stops at the lift).
    float decelerationRate = 0.135f;

    /// Every frame the content moved (drag, glide, settle, wheel), with its new position.
    UiEvent<glm::vec2>& onValueChanged() { return valueChanged_; }
    /// A scroll by the player (drag, flick or wheel) came to rest, with the content's position.
    UiEvent<glm::vec2>& onScrollEnded() { return scrollEnded_; }

    /// The content's local position (x, y).
    glm::vec2 position() const;
    /// Moves the content at once, within the limits; no events.
    void setPosition(glm::vec2 p);
    /// True while a drag, glide or settle is under way.
    bool moving() const { return state_ != State::Idle; }
    /// Where the nearest snap step lies from a position (the position itself without snapping).
    glm::vec2 snapped(glm::vec2 p) const;

    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;
    void onScroll(const PointerEventData& e) override;

    void remapReferences(const CloneMap& map) override;

protected:
    void update() override;
    void onDisable() override;

private:
    enum class State { Idle, Dragging, Gliding, Settling };
    glm::vec2 clamp(glm::vec2 p) const;
    /// Keeps only the allowed axes of a movement.
    glm::vec2 allowed(glm::vec2 d) const;
    void move(glm::vec2 p);
    /// Canvas units in the units of the content's parent (which may be scaled).
    glm::vec2 toContentUnits(glm::vec2 canvasUnits) const;
    void settleAt(glm::vec2 target);
    void finish();
    void stopContentTweens();

    State state_ = State::Idle;
    glm::vec2 velocity_{0.0f};  // canvas units per second, while dragging and gliding
    glm::vec2 dragOrigin_{0.0f}, pointerOrigin_{0.0f};
    glm::vec2 settleFrom_{0.0f}, settleTo_{0.0f};
    double settleElapsed_ = 0.0;
    double lastDragTime_ = 0.0;
    UiEvent<glm::vec2> valueChanged_;
    UiEvent<glm::vec2> scrollEnded_;
};

}  // namespace engine::ui
