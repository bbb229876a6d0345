#include "app/BootScene.h"

#include "engine/core/World.h"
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
}

}  // namespace app
