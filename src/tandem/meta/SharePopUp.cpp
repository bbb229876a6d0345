#include "tandem/meta/SharePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

void SharePopUp::onEnable() {
    const XMLReader* reader = XMLReader::instance.get();
    if (engine::ui::Text* t = shareDescription.get(); t && reader && reader->ShareDescriptionText)
        t->setText(*reader->ShareDescriptionText + " ");
}

void SharePopUp::ShareYes() {
    if (AdManager* hub = AdManager::instance.get()) hub->Share();
    gameObject().setActive(false);
}

void SharePopUp::ShareClose() { gameObject().setActive(false); }

}  // namespace tandem
