#include "app/BootScene.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "tandem/meta/BootPopups.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/BootScene.h"

namespace app {

void BuildBootScene(engine::World& world) {
    // One batch: the hub wakes after every popup it owns has been built and handed to it.
    world.beginBuild();
    tandem::AdManager& hub = tandem::BuildServiceHub(world);
    tandem::BuildBootPopups(world, hub);
    world.endBuild();
    // Behind the loading page, before any level: the shader variants a level's materials can
    // ask for (the levels fog linearly), so no level stops to compile one mid-play.
    if (auto* render = engine::render::RenderSystem::find()) render->warmUpShaders({engine::render::FogMode::Linear});
}

}  // namespace app
