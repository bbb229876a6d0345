/*
 * Keeps the list of scenes and switches between them in two stages. loadScene only records a name
 * and tells the world to leave the current scene; applyPendingLoad later takes that name and does
 * the switch through loadSceneNow.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#include <spdlog/spdlog.h>

namespace engine {

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder) {
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

// The first entry wins when a name is registered twice. The pointer goes into scenes_, so a later
// registerScene may invalidate it.
const SceneManager::Entry* SceneManager::findByName(const std::string& name) const {
    for (auto& e : scenes_)
        if (e.name == name) return &e;
    return nullptr;
}

bool SceneManager::hasScene(const std::string& name) const { return findByName(name) != nullptr; }

void SceneManager::loadScene(const std::string& name) {
    if (!findByName(name)) {
        spdlog::error("scenes: no scene named '{}'", name);
        return;
    }
    // A second request before the load is applied replaces the first.
    pending_ = name;
    engine_.world().leaveScene();
}

void SceneManager::loadScene(int buildIndex) {
    for (auto& e : scenes_)
        if (e.index == buildIndex) {
            pending_ = e.name;
            engine_.world().leaveScene();
            return;
        }
    spdlog::error("scenes: no scene with build index {}", buildIndex);
}

void SceneManager::applyPendingLoad() {
    if (!pending_) return;
    std::string name = *pending_;
    // Cleared before loading, so a load requested by the builder stays queued.
    pending_.reset();
    loadSceneNow(name);
}

void SceneManager::loadSceneNow(const std::string& name) {
    const Entry* e = findByName(name);
    if (!e) {
        spdlog::error("scenes: no scene named '{}'", name);
        return;
    }
    World& world = engine_.world();
    engine_.notifySceneUnloading();
    world.unloadSceneObjects();
    activeName_ = e->name;
    activeIndex_ = e->index;
    // Set before the builder runs, so timeSinceLevelLoad starts from 0 there.
    engine_.time().sceneLoadTime = engine_.time().time;
    Trace::emit("scene", {{"name", e->name}, {"index", e->index}});
    spdlog::info("scenes: loading '{}' ({})", e->name, e->index);
    world.beginBuild();
    if (e->builder) e->builder(world);
    world.endBuild();
    engine_.notifySceneLoaded();
}

}  // namespace engine
