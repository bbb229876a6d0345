/*
 * Finds the element under a point and turns each frame's fingers and wheel turns into handler
 * calls. beginFrame drives it: a new finger goes through raycast and pointerDown, which stores a
 * Press; later frames find that Press by finger id for pointerMove and pointerUp, and it is erased
 * after the lift. Handlers run in the middle of these steps and may change the scene or the
 * presses, so objects are held by Ref and checked again, and state is stored or removed before the
 * calls that could observe it.
 */
#include "engine/events/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace engine::ui {

namespace {

// A component marked for destruction counts as gone even while its object still lists it.
bool live(const Component& c) { return !c.isPendingDestroy() && c.isActiveAndEnabled(); }

/// What a component type is, worked out once per type: the hit test walks every element each
/// press, and a dynamic_cast per component and interface costs more than all the rest.
struct Traits {
    // A new pointer interface needs three changes: a flag here, a cast in traitsOf and a branch in
    // implements.
    bool graphic = false, rect = false, canvas = false, group = false, selectable = false;
    bool down = false, up = false, click = false, beginDrag = false, drag = false, endDrag = false, scroll = false;
};

// Keyed by the dynamic type, so a derived widget gets its own entry. The returned reference stays
// valid as the cache grows, because unordered_map does not move its elements on a rehash.
const Traits& traitsOf(const Component& c) {
    // Main thread only, like the rest of the interface.
    static std::unordered_map<const std::type_info*, Traits> cache;
    const std::type_info* type = &typeid(c);
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    const Component* p = &c;
    Traits t;
    t.graphic = dynamic_cast<const Graphic*>(p) != nullptr;
    t.rect = dynamic_cast<const RectTransform*>(p) != nullptr;
    t.canvas = dynamic_cast<const Canvas*>(p) != nullptr;
    t.group = dynamic_cast<const IRaycastGroup*>(p) != nullptr;
    t.selectable = dynamic_cast<const ISelectable*>(p) != nullptr;
    t.down = dynamic_cast<const IPointerDownHandler*>(p) != nullptr;
    t.up = dynamic_cast<const IPointerUpHandler*>(p) != nullptr;
    t.click = dynamic_cast<const IPointerClickHandler*>(p) != nullptr;
    t.beginDrag = dynamic_cast<const IBeginDragHandler*>(p) != nullptr;
    t.drag = dynamic_cast<const IDragHandler*>(p) != nullptr;
    t.endDrag = dynamic_cast<const IEndDragHandler*>(p) != nullptr;
    t.scroll = dynamic_cast<const IScrollHandler*>(p) != nullptr;
    return cache.emplace(type, t).first->second;
}

// Picks the flag at compile time. The assert depends on I, so it fires only when someone asks for
// an interface without a branch.
template <class I>
bool implements(const Traits& t) {
    if constexpr (std::is_same_v<I, IPointerDownHandler>) return t.down;
    else if constexpr (std::is_same_v<I, IPointerUpHandler>) return t.up;
    else if constexpr (std::is_same_v<I, IPointerClickHandler>) return t.click;
    else if constexpr (std::is_same_v<I, IBeginDragHandler>) return t.beginDrag;
    else if constexpr (std::is_same_v<I, IDragHandler>) return t.drag;
    else if constexpr (std::is_same_v<I, IEndDragHandler>) return t.endDrag;
    else if constexpr (std::is_same_v<I, IScrollHandler>) return t.scroll;
    else if constexpr (std::is_same_v<I, ISelectable>) return t.selectable;
    else if constexpr (std::is_same_v<I, IRaycastGroup>) return t.group;
    else static_assert(sizeof(I) == 0, "not a pointer interface");
}

template <class I>
bool hasHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c && implements<I>(traitsOf(*c)) && live(*c)) return true;
    return false;
}

// One of the three is enough: an object with only a click handler still stops the walk up and
// becomes the press target.
bool hasPressHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c) {
            const Traits& t = traitsOf(*c);
            if ((t.down || t.up || t.click) && live(*c)) return true;
        }
    return false;
}

// As with presses, the nearest object with just one of the drag interfaces receives the whole
// drag, even if a parent implements more of them.
bool hasDragHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c) {
            const Traits& t = traitsOf(*c);
            if ((t.beginDrag || t.drag || t.endDrag) && live(*c)) return true;
        }
    return false;
}

/// The object itself or its nearest parent that satisfies `pred`.
template <class Pred>
GameObject* upTo(GameObject* o, Pred pred) {
    // A null start returns nullptr, so callers can pass in a raycast that hit nothing.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (pred(t->gameObject())) return &t->gameObject();
    return nullptr;
}

/// Calls fn on every live component of `o` implementing I. Components are gathered first:
/// a handler may add or disable others while the call runs.
template <class I, class Fn>
void send(GameObject* o, Fn fn) {
    // Null, dying and inactive objects are skipped silently, which is why callers send without
    // checking their target.
    if (!o || o->isPendingDestroy() || !o->activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (c && implements<I>(traitsOf(*c)) && live(*c)) targets.emplace_back(c.get());
    // Tested again because an earlier handler in this loop may have destroyed or disabled the
    // component. The cast cannot fail: traitsOf recorded that the type implements I.
    for (Ref<Component>& r : targets)
        if (Component* c = r.get(); c && live(*c)) fn(*dynamic_cast<I*>(c));
}

/// False when a selectable on the object is switched off, or a group above it is.
bool takesPresses(const GameObject& o) {
    for (const auto& c : o.components())
        if (c && traitsOf(*c).selectable && live(*c))
            if (!dynamic_cast<const ISelectable*>(c.get())->interactable()) return false;
    // Starts at the object itself, so a group on the same object counts too. With a switched-off
    // group on a page and an interactable one with ignoreParentGroups on a popup inside it, the
    // walk stops at the popup and the press is taken.
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components())
            if (c && traitsOf(*c).group && live(*c)) {
                const auto* g = dynamic_cast<const IRaycastGroup*>(c.get());
                if (!g->interactable()) return false;
                stop = stop || g->ignoreParentGroups();
            }
        if (stop) break;
    }
    return true;
}

// Raw pointers are enough here: candidates live only within one raycast, which calls no handlers.
struct Candidate {
    Graphic* graphic;
    RectTransform* rect;
    Canvas* canvas;
};

/// Graphics that take presses below `o`, in draw order.
void collect(GameObject& o, Canvas* canvas, bool blocks, bool isRoot, std::vector<Candidate>& out) {
    // An inactive or dying object takes its whole subtree out of the hit test.
    if (!o.activeInHierarchy() || o.isPendingDestroy()) return;
    // At most four graphics of one object become candidates; further ones are left out.
    Graphic* graphics[4];
    int graphicCount = 0;
    RectTransform* rect = nullptr;
    for (const auto& c : o.components()) {
        if (!c) continue;
        // The order of these tests matters. Canvas and rectangle come before the live test, so a
        // disabled nested canvas still cuts its subtree out of this walk and a disabled
        // RectTransform still supplies its bounds, while disabled groups and graphics count for
        // nothing.
        const Traits& t = traitsOf(*c);
        // Only single inheritance leads from Component to these classes: static casts are exact.
        if (t.canvas && !isRoot) return;  // a nested canvas is visited on its own
        if (t.rect) rect = static_cast<RectTransform*>(c.get());
        if (!live(*c)) continue;
        if (t.group) {
            const auto* g = dynamic_cast<const IRaycastGroup*>(c.get());
            // The reset must come before the group's own setting. Under a parent with blocks
            // false, a group that ignores parents and blocks raycasts gives true; without the
            // reset it would stay false.
            if (g->ignoreParentGroups()) blocks = true;
            blocks = blocks && g->blocksRaycasts();
        }
        if (t.graphic && graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(c.get());
    }
    // Decided after the loop, since a group may be listed after the graphic it governs. When
    // blocks is false the walk still goes on, as a child group may turn it on again.
    if (blocks && rect)
        for (int i = 0; i < graphicCount; ++i)
            if (graphics[i]->raycastTarget()) out.push_back({graphics[i], rect, canvas});
    // Children are added after their parent, which keeps the list in draw order; isRoot is false
    // so that a nested canvas is recognised.
    for (Transform* child : o.transform().children()) collect(child->gameObject(), canvas, blocks, false, out);
}

}  // namespace

EventSystem* EventSystem::find() { return Engine::find<EventSystem>(); }

// An input given to the constructor wins; otherwise it is looked up on each call and may be null,
// so callers test it.
input::Input* EventSystem::input() const { return input_ ? input_ : input::Input::find(); }

glm::vec2 EventSystem::toCanvas(const Canvas& canvas, glm::vec2 screenPoint) const {
    // The canvas may be fitted to the drawable's pixels while fingers come in window points.
    glm::vec2 pixels = screenPoint;
    // With a 400x800 window and an 800x1600 canvas, the point (100, 200) becomes pixel (200, 400).
    // Without an input the point is taken as pixels already.
    if (const input::Input* in = input()) pixels *= glm::vec2(canvas.screenSize()) / glm::vec2(in->screenSize());
    return canvas.screenToCanvas(pixels);
}

std::vector<EventSystem::Hit> EventSystem::raycastAll(glm::vec2 screenPoint) const {
    std::vector<Candidate> drawn;
    // isRoot is true here so that the canvas's own component does not end its walk at once.
    for (Canvas* canvas : Canvas::active()) collect(canvas->gameObject(), canvas, true, true, drawn);
    std::vector<Hit> hits;
    // Walking the draw order backwards gives the topmost first; this relies on Canvas::active()
    // listing the canvases from bottom to top.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const glm::vec2 p = toCanvas(*it->canvas, screenPoint);
        if (it->rect->containsCanvasPoint(p)) hits.push_back({&it->graphic->gameObject(), it->graphic, it->canvas, p});
    }
    return hits;
}

// Must agree with the first entry of raycastAll, so a change to the hit rule belongs in both.
EventSystem::Hit EventSystem::raycast(glm::vec2 screenPoint) const {
    // Only the topmost matters: test from the top and stop at the first.
    std::vector<Candidate> drawn;
    for (Canvas* canvas : Canvas::active()) collect(canvas->gameObject(), canvas, true, true, drawn);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // Converted for each candidate, as canvases may differ in size and scale.
        const glm::vec2 p = toCanvas(*it->canvas, screenPoint);
        if (it->rect->containsCanvasPoint(p)) return {&it->graphic->gameObject(), it->graphic, it->canvas, p};
    }
    return {};
}

// A dry run of the lookup in pointerDown that changes nothing. Unlike there, a target that refuses
// the press is still reported, with interactable false.
EventSystem::PressTarget EventSystem::pressTargetAt(glm::vec2 screenPoint) const {
    PressTarget t;
    t.hit = raycast(screenPoint).object;
    t.target = upTo(t.hit, hasPressHandler);
    t.interactable = t.target && takesPresses(*t.target);
    return t;
}

GameObject* EventSystem::pressReceiver(GameObject* element) { return upTo(element, hasPressHandler); }

// The reverse of toCanvas: with a 400x800 window and an 800x1600 canvas, pixel (200, 400) becomes
// (100, 200). The point may lie off the screen, and out is left alone on failure.
bool EventSystem::screenCenterOf(const GameObject& element, glm::vec2& out) const {
    auto* rt = element.getComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    glm::vec2 pixels = canvas->canvasToScreen(rt->canvasCenter());
    if (const input::Input* in = input()) pixels *= glm::vec2(in->screenSize()) / glm::vec2(canvas->screenSize());
    out = pixels;
    return true;
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // Stored before any handler runs, so onDeselect already sees the new selection and may replace
    // it.
    selected_ = object;
    send<ISelectable>(old, [](ISelectable& s) { s.onDeselect(); });
    // onDeselect may have selected something else; do not override it.
    if (selected_.get() == object) send<ISelectable>(object, [](ISelectable& s) { s.onSelect(); });
}

// The pointer leads into presses_, so adding or erasing a press can invalidate it; look it up
// again after handlers have run.
EventSystem::Press* EventSystem::findPress(std::int64_t id) {
    for (Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

const EventSystem::Press* EventSystem::findPress(std::int64_t id) const {
    for (const Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

// Fixed when the finger went down: sliding off the element doesn't clear it and sliding onto one
// doesn't set it. A press swallowed by a greyed-out widget counts as well.
bool EventSystem::isPointerOverGameObject(std::int64_t pointerId) const {
    const Press* p = findPress(pointerId);
    return p && p->overUi;
}

GameObject* EventSystem::pressedObject(std::int64_t pointerId) const {
    const Press* p = findPress(pointerId);
    return p ? p->press.get() : nullptr;
}

// The canvas comes from the handler's rectangle, else from the element hit at the press; with
// neither, the canvas fields keep their defaults. Deltas are measured from lastPosition, so
// callers must update that only after building their events.
PointerEventData EventSystem::eventFor(const Press& p, glm::vec2 at, GameObject* handlerObject) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.screenPosition = at;
    e.pressScreenPosition = p.pressPosition;
    e.delta = at - p.lastPosition;
    e.pressed = p.press.get();
    e.dragging = p.dragging;
    if (handlerObject)
        if (auto* rt = handlerObject->getComponent<RectTransform>()) e.canvas = rt->canvas();
    if (!e.canvas)
        if (GameObject* h = p.hitAtDown.get()) e.canvas = h->getComponentInParent<Canvas>();
    if (e.canvas) {
        e.canvasPosition = toCanvas(*e.canvas, at);
        e.pressCanvasPosition = toCanvas(*e.canvas, p.pressPosition);
        // Both ends are converted before subtracting; converting the delta as if it were a point
        // would carry along an offset in the mapping.
        e.canvasDelta = e.canvasPosition - toCanvas(*e.canvas, p.lastPosition);
    }
    return e;
}

void EventSystem::pointerDown(std::int64_t id, glm::vec2 at) {
    // A finger that already has a press is ignored, so a repeated Began cannot press twice.
    if (findPress(id)) return;
    Press p;
    p.id = id;
    p.pressPosition = p.lastPosition = at;
    GameObject* hit = raycast(at).object;
    p.hitAtDown = hit;
    p.overUi = hit != nullptr;

    // Selection first, so handlers of this press already see the object selected.
    GameObject* selectable = upTo(hit, [](const GameObject& o) { return hasHandler<ISelectable>(o); });
    // Pressing the selected object again changes nothing. Pressing a greyed-out selectable clears
    // the old selection, and the next line then selects nothing.
    if (selectable != selected_.get()) setSelectedGameObject(nullptr);
    if (selectable && takesPresses(*selectable)) setSelectedGameObject(selectable);

    GameObject* target = upTo(hit, hasPressHandler);
    // Found apart from the press target, so a button in a scrolling list can take the press while
    // the list takes the drag. If the button is greyed out, the list keeps its drag.
    GameObject* drag = upTo(hit, hasDragHandler);
    if (target && !takesPresses(*target)) {
        // A greyed-out widget swallows the press: nothing below it hears of it.
        if (drag == target) drag = nullptr;
        target = nullptr;
    }
    p.press = target;
    p.drag = drag;
    p.eligibleForClick = target != nullptr;
    // Stored before onPointerDown is sent, so pressedObject and isPointerOverGameObject already
    // answer for this finger inside the handler.
    presses_.push_back(p);

    Press& stored = presses_.back();
    const PointerEventData e = eventFor(stored, at, target);
    send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::pointerMove(Press& p, glm::vec2 at) {
    // A finger that has just begun arrives here at its press position and goes no further.
    if (at == p.lastPosition) return;
    // Measured from the press, not from the last move, so slow movement adds up: with a threshold
    // of 10 and steps of 4, the drag begins on the third step, at 12.
    if (GameObject* drag = p.drag.get();
        drag && !p.dragging && glm::length(at - p.pressPosition) >= config_.dragThreshold) {
        // Set before the event is built, so onBeginDrag already sees dragging as true.
        p.dragging = true;
        const PointerEventData e = eventFor(p, at, drag);
        send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.onBeginDrag(e); });
        if (GameObject* press = p.press.get(); press && press != drag) {
            // A button inside a dragged panel lets go of the press: the drag won.
            const PointerEventData up = eventFor(p, at, press);
            // Cleared after the event is built, so the event still names the button as pressed,
            // but before the send, so the handler finds the press released.
            p.press = nullptr;
            p.eligibleForClick = false;
            send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(up); });
        }
    }
    // The move that begins a drag also sends the first onDrag. The Ref is read again because
    // onBeginDrag may have destroyed the object.
    if (p.dragging)
        if (GameObject* drag = p.drag.get()) {
            const PointerEventData e = eventFor(p, at, drag);
            send<IDragHandler>(drag, [&](IDragHandler& h) { h.onDrag(e); });
        }
    // Must stay last: the events above take their delta from the old value.
    p.lastPosition = at;
}

// Sends up, then click, then end of drag. A cancelled finger loses only the click, so handlers can
// still undo what they began.
void EventSystem::pointerUp(Press& p, glm::vec2 at, bool canceled) {
    if (GameObject* press = p.press.get()) {
        const PointerEventData e = eventFor(p, at, press);
        send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(e); });
        // Click only when the lift is over the object pressed (or an element it handles).
        GameObject* over = upTo(raycast(at).object, hasPressHandler);
        // The raycast above runs after onPointerUp, so an element that handler hid gets no click;
        // the last test covers an object destroyed meanwhile.
        if (!canceled && p.eligibleForClick && over == press && p.press.get() == press)
            send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.onPointerClick(e); });
    }
    // Pairs with onBeginDrag: a finger that never reached the threshold gets no onEndDrag.
    if (p.dragging)
        if (GameObject* drag = p.drag.get()) {
            const PointerEventData e = eventFor(p, at, drag);
            send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.onEndDrag(e); });
        }
}

void EventSystem::scroll(const input::WheelTurn& turn) {
    GameObject* hit = raycast(turn.position).object;
    GameObject* target = upTo(hit, [](const GameObject& o) { return hasHandler<IScrollHandler>(o); });
    if (!target) return;
    // A wheel turn has no press, so this temporary one only feeds eventFor and is never stored.
    // Its equal positions make the event's delta zero.
    Press pointer;
    pointer.id = input::Input::kMouseFingerId;
    pointer.pressPosition = pointer.lastPosition = turn.position;
    pointer.hitAtDown = hit;
    PointerEventData e = eventFor(pointer, turn.position, target);
    e.scrollDelta = turn.delta;
    send<IScrollHandler>(target, [&](IScrollHandler& h) { h.onScroll(e); });
}

void EventSystem::beginFrame() {
    input::Input* in = input();
    if (!in) return;
    in->beginFrame();  // once per frame: a no-op when Input already ran this frame

    // Copies: handlers may inject input or change the scene while we walk.
    const std::vector<input::Finger> fingers = in->fingers();
    for (const input::Finger& f : fingers) {
        if (f.phase == input::TouchPhase::Began) pointerDown(f.id, f.position);
        if (f.phase == input::TouchPhase::Began || f.phase == input::TouchPhase::Moved) {
            if (Press* p = findPress(f.id)) pointerMove(*p, f.position);
        } else if (f.phase == input::TouchPhase::Ended || f.phase == input::TouchPhase::Canceled) {
            if (Press* p = findPress(f.id)) {
                // The last movement is delivered before the lift, so a finger that moved and
                // lifted in one frame can still drag. The press is then looked up again, as a
                // handler may have changed the list.
                pointerMove(*p, f.position);
                if ((p = findPress(f.id))) pointerUp(*p, f.position, f.phase == input::TouchPhase::Canceled);
            }
            std::erase_if(presses_, [&](const Press& p) { return p.id == f.id; });
        }
    }
    const std::vector<input::WheelTurn> turns = in->wheelTurns();
    for (const input::WheelTurn& turn : turns) scroll(turn);
    // A press whose finger the input no longer lists ends without a click, so nothing stays
    // held down (a pedal) by a finger that is gone.
    for (std::size_t i = 0; i < presses_.size();) {
        // The index moves on only past a press that stays; after an erase the next one slides into
        // the same slot.
        const bool listed =
            std::any_of(fingers.begin(), fingers.end(), [&](const input::Finger& f) { return f.id == presses_[i].id; });
        if (listed) {
            ++i;
            continue;
        }
        // Copied and erased before the handlers run, so they see the finger as gone and can change
        // presses_ without harm to this loop.
        Press gone = presses_[i];
        presses_.erase(presses_.begin() + static_cast<long>(i));
        pointerUp(gone, gone.lastPosition, true);
    }
}

void EventSystem::sceneUnloading() {
    // Objects kept across scenes must not stay pressed by fingers of the old scene.
    for (Press& p : std::exchange(presses_, {})) pointerUp(p, p.lastPosition, true);
    selected_ = nullptr;
}

}  // namespace engine::ui
