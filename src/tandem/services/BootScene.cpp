#include "tandem/services/BootScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace tandem {

namespace {
class BootLoader : public engine::Component {
protected:
    void start() override { engine::Engine::current()->scenes().loadScene("MainMenu"); }
};
} // namespace

void BuildBootScene(engine::World& world) { world.createObject("BootLoader").addComponent<BootLoader>(); }

} // namespace tandem
