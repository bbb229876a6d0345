#include "tandem/services/BootScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

namespace {
class BootLoader : public engine::Component {
protected:
    void start() override { engine::Engine::current()->scenes().loadScene("MainMenu"); }
};
}  // namespace

void BuildBootScene(engine::World& world) {
    // The configuration reader comes first and lives for the whole run.
    engine::GameObject& readerObject = world.createObject("XMLReader");
    readerObject.setKeepAcrossScenes(true);
    XMLReader& reader = readerObject.addComponent<XMLReader>();
    reader.settings = ServiceSettings::FromBuildSettings();
    reader.XMLLink = reader.settings.XMLLink;
    reader.isPelluvoGames = reader.settings.isPelluvoGames;

    world.createObject("BootLoader").addComponent<BootLoader>();
}

}  // namespace tandem
