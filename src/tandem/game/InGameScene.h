#pragma once
// The level scene "InGame" (build index 2): the camera rig, the interface pages, the vehicles,
// the chain and the level controller, wired as the level's components expect.

namespace engine {
class World;
}

namespace tandem {

void BuildInGameScene(engine::World& world);

}  // namespace tandem
