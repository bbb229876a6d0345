#pragma once
// Pointer callbacks an interface component may implement (add the interface as a second base
// of the component). The EventSystem hit-tests the enabled Graphics with raycastTarget on, in
// draw order (higher canvas sortOrder, then later in the hierarchy, is on top), and calls the
// handlers on the main thread during its update. Every enabled component of the hit object that
// implements an interface receives the call; an object without handlers passes the press to its
// nearest parent that has one (a label inside a button presses the button).

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

/// One pointer (finger, mouse or scripted touch) as a handler sees it.
struct PointerEventData {
    std::int64_t pointerId = 0;      ///< stable while the finger is down (the mouse: Input::kMouseFingerId); never -1
    glm::vec2 screenPosition{0.0f};  ///< window pixels, top-left origin, y down
    glm::vec2 canvasPosition{0.0f};  ///< canvas units of the handler's canvas, lower-left origin, y up
    glm::vec2 pressScreenPosition{0.0f};  ///< where this finger went down, window pixels
    glm::vec2 pressCanvasPosition{0.0f};  ///< the same in canvas units of the handler's canvas
    glm::vec2 delta{0.0f};                ///< window pixels moved since the previous event of this finger
    glm::vec2 canvasDelta{0.0f};          ///< the same in canvas units
    Canvas* canvas = nullptr;             ///< canvas of the object that got the press (nullptr if none)
    GameObject* pressed = nullptr;        ///< object that received this finger's pointer down, if any
    bool dragging = false;                ///< the finger has moved beyond the drag threshold
    glm::vec2 scrollDelta{0.0f};          ///< wheel notches (onScroll only): x right, y away from the player
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// A finger went down on this object (or a child without handlers of its own).
    virtual void onPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The finger that went down on this object was lifted, wherever it is now.
    virtual void onPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Down and up on this same object, with the object still under the finger at the lift.
    virtual void onPointerClick(const PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    /// The finger pressed on this object (or a child) moved beyond the drag threshold. When the
    /// pressed object is not the one dragged (a button inside a scrolling panel), the pressed
    /// object gets onPointerUp at once and no click.
    virtual void onBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Every frame the dragging finger moved (the first call comes right after onBeginDrag).
    virtual void onDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    /// The dragging finger was lifted (after onPointerUp and onPointerClick of the same lift).
    virtual void onEndDrag(const PointerEventData& e) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    /// The mouse wheel turned with the pointer over this object (or a child without a scroll
    /// handler of its own); the pointer need not be pressed. scrollDelta says how far.
    virtual void onScroll(const PointerEventData& e) = 0;
};

/// Implemented by widgets that can be the selected object (buttons, sliders, input fields).
/// A pointer down on such an object selects it; a press on nothing selectable clears the selection.
class ISelectable {
public:
    virtual ~ISelectable() = default;
    /// False while the widget ignores presses (a greyed-out button): the event system then sends
    /// its object no pointer events and does not select it. The press still stops there and does
    /// not reach what lies below, as with a disabled button on a phone.
    virtual bool interactable() const = 0;
    /// The object became the selected object / stopped being it.
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

/// Implemented by a group component (CanvasGroup) that switches presses for its object and all
/// objects below it. A group that ignores parent groups stops the walk up the hierarchy.
class IRaycastGroup {
public:
    virtual ~IRaycastGroup() = default;
    /// False: the selectables in the group are not interactable (presses stop but do nothing).
    virtual bool interactable() const = 0;
    /// False: the elements in the group are invisible to presses, which reach what lies below.
    virtual bool blocksRaycasts() const = 0;
    virtual bool ignoreParentGroups() const { return false; }
};

}  // namespace engine::ui
