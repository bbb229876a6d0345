#pragma once
// How the menu scene is put together: each page is built by its own builder under the menu's
// canvas (hidden, returning its root), and the scene builder hands the roots to the page handler.

#include <functional>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace tandem {

/// The garage page and its 3D showroom (a root object of the scene, not on the canvas).
struct GarageParts {
    engine::GameObject* page = nullptr;
    engine::GameObject* environment = nullptr;
};

/// The page builders the menu scene uses.
struct MenuPageBuilders {
    std::function<GarageParts(engine::World&, engine::Transform& canvas)> garage;
    std::function<engine::GameObject&(engine::World&, engine::Transform& canvas)> levelSelection;
    std::function<engine::GameObject&(engine::World&, engine::Transform& canvas)> settings;
};

}  // namespace tandem
