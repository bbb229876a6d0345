#pragma once
// The boot scene (build index 0): the services and their hub, then the popups of the features
// that build on the hub (privacy notice, exit page, prompts). The hub's boot sequence runs once
// all of them are in place.

namespace engine {
class World;
}

namespace app {

void BuildBootScene(engine::World& world);

}  // namespace app
