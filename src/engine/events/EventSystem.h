#pragma once
// Turns the fingers of engine::input::Input into pointer events on interface elements (see
// PointerEvents.h): each finger that goes down presses the topmost element under it, the lift
// releases it and clicks it when still over it, and a finger that moves far enough drags.
// Fingers are independent (two thumbs on two pedals). A turn of the mouse wheel goes to the
// nearest scroll handler at or above the topmost element under the pointer. Keeps the selected
// object: a press on a selectable selects it, a press anywhere else clears it.
//
// A Subsystem added by the program right after Input (its beginFrame makes Input poll first),
// so pointer handlers run before any component's update sees the same frame's touches.
//
// Hit test: enabled Graphics with raycastTarget on, of active objects under enabled Canvases,
// whose rectangle holds the point, skipping groups (IRaycastGroup) with blocksRaycasts off.
// On top: the canvas with the higher sortOrder, then within a canvas the element drawn later
// (depth first, children after their parent, later siblings after earlier ones).

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::input {
class Input;
struct WheelTurn;
}

namespace engine::ui {

class Canvas;
class Graphic;

class EventSystem : public Subsystem {
public:
    struct Config {
        /// Distance in window points a finger must move from its press before it drags.
        float dragThreshold = 10.0f;
    };

    /// Reads fingers from `input`, or from Input::find() each frame when null.
    explicit EventSystem(input::Input* input = nullptr) : EventSystem(input, Config{}) {}
    EventSystem(input::Input* input, Config config) : input_(input), config_(config) {}

    /// The engine's event system, or nullptr when none was added.
    static EventSystem* find();

    void beginFrame() override;
    /// Presses and the selection do not outlive their scene.
    void sceneUnloading() override;

    // ---- selection ----
    /// The selected object (last selectable pressed), or nullptr.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Selects an object (nullptr clears); the old one gets onDeselect, the new one onSelect.
    void setSelectedGameObject(GameObject* object);

    // ---- hit testing ----
    struct Hit {
        GameObject* object = nullptr;  ///< the element hit (owner of the Graphic)
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        glm::vec2 canvasPosition{0.0f};
    };
    /// Every element under a point (window points), topmost first.
    std::vector<Hit> raycastAll(glm::vec2 screenPoint) const;
    /// The topmost element under a point; object is nullptr when there is none.
    Hit raycast(glm::vec2 screenPoint) const;
    /// The object a press at this point would go to (handlers walk up from the element hit),
    /// and whether that object would take it (false when it is a non-interactable selectable).
    struct PressTarget {
        GameObject* hit = nullptr;     ///< topmost element under the point
        GameObject* target = nullptr;  ///< object receiving the press, nullptr if none
        bool interactable = false;
    };
    PressTarget pressTargetAt(glm::vec2 screenPoint) const;
    /// The object that handles presses on an element: itself or its nearest parent with a
    /// pointer down, up or click handler; nullptr when none.
    static GameObject* pressReceiver(GameObject* element);
    /// Centre of an element's rectangle in window points (false when it has no canvas).
    bool screenCenterOf(const GameObject& element, glm::vec2& out) const;

    // ---- fingers ----
    /// True while this finger is down on an interface element (the press was taken).
    bool isPointerOverGameObject(std::int64_t pointerId) const;
    /// The object holding this finger's press, or nullptr.
    GameObject* pressedObject(std::int64_t pointerId) const;

private:
    struct Press {
        std::int64_t id = 0;
        Ref<GameObject> press;  // receives up and click
        Ref<GameObject> drag;   // receives the drag events
        Ref<GameObject> hitAtDown;
        bool overUi = false;
        bool eligibleForClick = false;
        bool dragging = false;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    input::Input* input() const;
    void pointerDown(std::int64_t id, glm::vec2 at);
    void pointerMove(Press& p, glm::vec2 at);
    void pointerUp(Press& p, glm::vec2 at, bool canceled);
    void scroll(const input::WheelTurn& turn);
    PointerEventData eventFor(const Press& p, glm::vec2 at, GameObject* handlerObject) const;
    Press* findPress(std::int64_t id);
    const Press* findPress(std::int64_t id) const;
    /// Screen point (window points) to a canvas's coordinates.
    glm::vec2 toCanvas(const Canvas& canvas, glm::vec2 screenPoint) const;

    input::Input* input_;
    Config config_;
    Ref<GameObject> selected_;
    std::vector<Press> presses_;
};

}  // namespace engine::ui
