#pragma once
// What a widget calls when something happens to it (a button's click, a slider's new value).
// Two kinds of listener:
//  - persistent ones are part of the widget as built (the scene builder sets them up, like
//    the bindings an editor stores). They are copied with the widget by World::instantiate, and
//    one aimed at a component or object inside the copied tree is re-aimed at its copy;
//  - runtime ones are added and removed by code while the game runs; removeAllListeners drops
//    only these, and copies start without them.
// Persistent listeners run first, then runtime ones, each in the order added.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using ListenerId = std::uint64_t;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : persistent_(o.persistent_) {}
    UiEvent& operator=(const UiEvent& o) {
        persistent_ = o.persistent_;
        runtime_.clear();
        return *this;
    }

    // ---- runtime listeners ----
    ListenerId addListener(std::function<void(Args...)> fn) {
        runtime_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void removeListener(ListenerId id) {
        std::erase_if(runtime_, [id](const Runtime& r) { return r.id == id; });
    }
    void removeAllListeners() { runtime_.clear(); }
    std::size_t listenerCount() const { return runtime_.size(); }

    // ---- persistent listeners ----
    /// A call with no target (copied as it is).
    void addPersistentListener(std::function<void(Args...)> fn) {
        persistent_.push_back({{}, {}, [f = std::move(fn)](void*, Args... a) { f(a...); }});
    }
    /// target.method(args...) on a component or object.
    template <class T>
    void addPersistentListener(T& target, void (T::*method)(Args...)) {
        addTargeted(target, [method](T& t, Args... a) { (t.*method)(a...); });
    }
    /// target.method(argument), the argument fixed when built (a level card passing its number).
    template <class T, class A>
    void addPersistentListener(T& target, void (T::*method)(A), std::decay_t<A> argument) {
        addTargeted(target, [method, argument](T& t, Args...) { (t.*method)(argument); });
    }
    /// Any code on a target, given the (possibly re-aimed) target.
    template <class T>
    void addPersistentListener(T& target, std::function<void(T&, Args...)> fn) {
        addTargeted(target, std::move(fn));
    }
    std::size_t persistentListenerCount() const { return persistent_.size(); }
    void removeAllPersistentListeners() { persistent_.clear(); }

    /// After instantiate: aims persistent listeners at the copies of their targets.
    void remapReferences(const CloneMap& map) {
        for (Persistent& p : persistent_) {
            map.remap(p.component);
            map.remap(p.object);
        }
    }

    /// Calls every listener. Listeners added or removed meanwhile take effect from the next call;
    /// a persistent listener whose target is gone is skipped.
    void invoke(Args... args) {
        const std::vector<Persistent> persistent = persistent_;
        for (const Persistent& p : persistent) {
            void* target = nullptr;
            if (p.component) target = p.component.get();
            else if (p.object) target = p.object.get();
            else if (p.targeted) continue;
            p.call(target, args...);
        }
        const std::vector<Runtime> runtime = runtime_;
        for (const Runtime& r : runtime)
            if (r.fn) r.fn(args...);
    }

private:
    struct Persistent {
        Ref<Component> component;
        Ref<GameObject> object;
        std::function<void(void*, Args...)> call;
        bool targeted = false;
    };
    struct Runtime {
        ListenerId id;
        std::function<void(Args...)> fn;
    };

    template <class T, class F>
    void addTargeted(T& target, F fn) {
        Persistent p;
        p.targeted = true;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            p.object = Ref<GameObject>(&target);
            p.call = [f = std::move(fn)](void* t, Args... a) {
                f(*static_cast<T*>(static_cast<GameObject*>(t)), a...);
            };
        } else {
            static_assert(std::is_base_of_v<Component, T>, "persistent listeners aim at components or objects");
            p.component = Ref<Component>(&target);
            p.call = [f = std::move(fn)](void* t, Args... a) { f(*static_cast<T*>(static_cast<Component*>(t)), a...); };
        }
        persistent_.push_back(std::move(p));
    }

    std::vector<Persistent> persistent_;
    std::vector<Runtime> runtime_;
    ListenerId nextId_ = 0;
};

}  // namespace engine::ui
