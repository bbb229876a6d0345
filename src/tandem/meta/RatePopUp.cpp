#include "tandem/meta/RatePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

void RatePopUp::onEnable() {
    const XMLReader* reader = XMLReader::instance.get();
    if (engine::ui::Text* t = rateDescription.get(); t && reader && reader->RateDescriptionText)
        t->setText(*reader->RateDescriptionText + " ");
}

void RatePopUp::RateYes() {
    if (AdManager* hub = AdManager::instance.get()) hub->RateApp();
    RateClose();
}

void RatePopUp::RateClose() { gameObject().setActive(false); }

}  // namespace tandem
