/*
 * Gives scripts actions that stand in for a user: tap, drag, click, type, press a key, tilt.
 * defineInputActions registers each row of kActions with the Script; a running action checks its
 * arguments, logs a warning and gives up on bad ones, and otherwise injects into Input. Actions
 * that name an element go through findInterfaceElement and then tapElement, which asks the
 * EventSystem what a finger would hit there. No widget handler is called from here, so success
 * means the input was injected, not that a widget reacted.
 */
#include "engine/events/InputActions.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/World.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

#include <SDL_keyboard.h>
#include <spdlog/spdlog.h>
#include <array>
#include <charconv>

namespace engine::input {

namespace {

// The whole string must be a number: "12px" stops at the p and is refused, as are an empty string
// and a leading space or plus sign.
bool number(const std::string& s, double& out) {
    const char* b = s.data();
    auto [ptr, ec] = std::from_chars(b, b + s.size(), out);
    return ec == std::errc() && ptr == b + s.size();
}

/// Parses the first N arguments as numbers; logs and returns false on a bad one.
template <std::size_t N>
bool numbers(const char* action, const Script::Args& args, std::array<double, N>& out) {
    // Reads N arguments without checking how many there are, so minArgs in kActions must be at
    // least N: 2 for tap, 5 for drag.
    for (std::size_t i = 0; i < N; ++i)
        if (!number(args[i], out[i])) {
            spdlog::warn("input: {}: '{}' is not a number", action, args[i]);
            return false;
        }
    return true;
}

bool unitRange(const char* action, double x, double y) {
    // Written as a test for being inside, so that NaN, which compares false with everything, is
    // refused too.
    if (x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0) return true;
    spdlog::warn("input: {}: ({}, {}) is off the screen; positions run from 0 to 1", action, x, y);
    return false;
}

// An object counts as within itself; a null object is within nothing.
bool within(const GameObject* o, const GameObject& root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

World* world() {
    Engine* e = Engine::current();
    return e ? &e->world() : nullptr;
}

}  // namespace

// A name with a slash is looked up as a path; a bare name is matched against active elements on a
// canvas, where several may share it. On failure the reason goes to problem, which may be null.
GameObject* findInterfaceElement(World& world, ui::EventSystem& events, const std::string& pathOrName,
                                 std::string* problem) {
    auto fail = [&](std::string why) -> GameObject* {
        if (problem) *problem = std::move(why);
        return nullptr;
    };
    auto isElement = [](const GameObject& o) {
        auto* rt = o.getComponent<ui::RectTransform>();
        return rt && rt->canvas();
    };
    // Called only after a lookup among active objects has failed, so whatever turns up here exists
    // but is inactive.
    auto missing = [&]() -> GameObject* {
        if (GameObject* any = world.findIncludingInactive(pathOrName))
            return fail(fmt::format("'{}' is not active", any->path()));
        return fail(fmt::format("no object '{}'", pathOrName));
    };

    if (pathOrName.find('/') != std::string::npos) {
        GameObject* o = world.find(pathOrName);
        if (!o) return missing();
        if (!isElement(*o)) return fail(fmt::format("'{}' is not an interface element", pathOrName));
        return o;
    }

    std::vector<GameObject*> named;
    for (ui::RectTransform* rt : world.findObjectsOfType<ui::RectTransform>())
        if (rt->gameObject().name() == pathOrName && rt->canvas()) named.push_back(&rt->gameObject());
    // Tells an active object that is no interface element apart from one that is inactive or
    // doesn't exist.
    if (named.empty()) {
        if (GameObject* o = world.find(pathOrName))
            return fail(fmt::format("'{}' is not an interface element", o->path()));
        return missing();
    }
    if (named.size() == 1) return named.front();
    // Several elements share the name (the same button on two pages): the one a finger can
    // reach is meant.
    std::vector<GameObject*> reachable;
    for (GameObject* o : named) {
        glm::vec2 c;
        // With "Play" on two stacked pages, a press at the covered button's centre hits the upper
        // page, so only the upper button is kept. A hit on the button's own label counts.
        if (events.screenCenterOf(*o, c) && within(events.pressTargetAt(c).hit, *o)) reachable.push_back(o);
    }
    // With none or several reachable there is no clear choice, so the call fails and lists every
    // match.
    if (reachable.size() == 1) return reachable.front();
    std::string list;
    for (GameObject* o : named) {
        if (!list.empty()) list += ", ";
        list += o->path();
    }
    return fail(fmt::format("several active elements are named '{}' ({}); give a path", pathOrName, list));
}

// Checks that a finger at the element's centre would reach it before tapping there; what goes into
// the warnings to name the script action.
bool tapElement(Input& input, ui::EventSystem& events, GameObject& element, const std::string& what) {
    glm::vec2 c;
    if (!events.screenCenterOf(element, c)) {
        spdlog::warn("input: {}: '{}' is not on a canvas", what, element.path());
        return false;
    }
    const glm::vec2 screen(input.screenSize());
    // Both sides are in window points, and a centre exactly on the edge still passes.
    if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y) {
        spdlog::warn("input: {}: '{}' is off the screen (centre at {:.0f}, {:.0f})", what, element.path(), c.x, c.y);
        return false;
    }
    const ui::EventSystem::PressTarget at = events.pressTargetAt(c);
    if (!at.hit) {
        spdlog::warn("input: {}: '{}' takes no presses (nothing to hit at its centre)", what, element.path());
        return false;
    }
    // The hit may be a child of the element (a button's label) or its parent may handle presses
    // for both (a label named in the script inside its button).
    if (!within(at.hit, element) && !(at.target && at.target == ui::EventSystem::pressReceiver(&element))) {
        spdlog::warn("input: {}: '{}' is covered by '{}'", what, element.path(), at.hit->path());
        return false;
    }
    // Only a warning: the tap is still sent and the result is true, just as a user can press a
    // greyed-out button.
    if (at.target && !at.interactable)
        spdlog::warn("input: {}: '{}' is not interactable; the press does nothing", what, element.path());
    // Takes window points, unlike injectTap, which the tap action calls with positions from 0 to
    // 1.
    input.injectTapPoints(c);
    return true;
}

namespace {

glm::vec2 point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void tap(Input& in, ui::EventSystem&, const Script::Args& a) {
    std::array<double, 2> v{};
    if (!numbers("tap", a, v) || !unitRange("tap", v[0], v[1])) return;
    in.injectTap(point(v[0], v[1]));
}

void drag(Input& in, ui::EventSystem&, const Script::Args& a) {
    std::array<double, 5> v{};
    // The values are x and y of the start, x and y of the end, then the duration: 0.5 0.8 0.5 0.2
    // 0.3 moves from (0.5, 0.8) to (0.5, 0.2). The parse must come first, as the range tests read
    // its results.
    if (!numbers("drag", a, v) || !unitRange("drag", v[0], v[1]) || !unitRange("drag", v[2], v[3])) return;
    if (v[4] < 0.0) {
        spdlog::warn("input: drag: the duration {} is negative", v[4]);
        return;
    }
    in.injectDrag(point(v[0], v[1]), point(v[2], v[3]), v[4]);
}

/// The element an action names, or nullptr after a warning naming the action and the problem.
GameObject* namedElement(const char* action, ui::EventSystem& ev, const std::string& pathOrName) {
    World* w = world();
    // Without a running engine the action ends here with no message.
    if (!w) return nullptr;
    std::string problem;
    GameObject* o = findInterfaceElement(*w, ev, pathOrName, &problem);
    if (!o) spdlog::warn("input: {} {}: {}", action, pathOrName, problem);
    return o;
}

void click(Input& in, ui::EventSystem& ev, const Script::Args& a) {
    if (GameObject* o = namedElement("click", ev, a[0])) tapElement(in, ev, *o, fmt::format("click {}", a[0]));
}

void type(Input& in, ui::EventSystem& ev, const Script::Args& a) {
    GameObject* o = namedElement("type", ev, a[0]);
    if (!o) return;
    // The named element itself must carry the InputField; a parent or child that has one doesn't
    // count.
    if (!o->getComponent<ui::InputField>()) {
        spdlog::warn("input: type {}: '{}' is not an input field", a[0], o->path());
        return;
    }
    // The text follows the tap's lift, so it reaches the field once the tap selected it.
    if (tapElement(in, ev, *o, fmt::format("type {}", a[0]))) in.injectText(a[1]);
}

void key(Input& in, ui::EventSystem&, const Script::Args& a) {
    // Tested before the SDL lookup because it has its own injection call; other names are SDL
    // scancode names such as Space.
    if (a[0] == "back") {
        in.injectBack();
        return;
    }
    const SDL_Scancode k = SDL_GetScancodeFromName(a[0].c_str());
    if (k == SDL_SCANCODE_UNKNOWN) {
        spdlog::warn("input: key: unknown key '{}'", a[0]);
        return;
    }
    in.injectKey(k);
}

void tilt(Input& in, ui::EventSystem&, const Script::Args& a) {
    double x = 0.0;
    // A value outside the range is refused, not clamped; -1 and 1 themselves pass.
    if (!number(a[0], x) || x < -1.0 || x > 1.0) {
        spdlog::warn("input: tilt: '{}' is not a tilt from -1 to 1", a[0]);
        return;
    }
    in.setSimulatedTilt(static_cast<float>(x));
}

/// One script action: its name, how many arguments it takes (the last may be the rest of the
/// line, text with spaces) and what it does.
struct ActionEntry {
    const char* name;
    int minArgs, maxArgs;
    // For "type", which has it set, the second argument takes the remaining words, so the text may
    // contain spaces.
    bool restIsText;
    void (*run)(Input& in, ui::EventSystem& ev, const Script::Args& args);
};

// Adding a row is enough to register an action. The functions index their arguments unchecked, so
// minArgs must cover the highest index they read.
const ActionEntry kActions[] = {
    {"tap", 2, 2, false, tap},  {"drag", 5, 5, false, drag}, {"click", 1, 1, false, click},
    {"type", 2, 2, true, type}, {"key", 1, 1, false, key},   {"tilt", 1, 1, false, tilt},
};

}  // namespace

void defineInputActions(Script& script, Input& input, ui::EventSystem& events) {
    // The handlers keep these raw pointers, so input and events must outlive every run of the
    // script's actions.
    Input* in = &input;
    ui::EventSystem* ev = &events;
    for (const ActionEntry& action : kActions) {
        auto handler = [in, ev, run = action.run](const Script::Args& a) { run(*in, *ev, a); };
        script.define(action.name, action.minArgs, action.maxArgs, handler, action.restIsText);
    }
}

}  // namespace engine::input
