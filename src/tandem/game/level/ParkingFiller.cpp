/*
 * Feeds a growing value to an image; enabling the component again restarts it from 0.
 */
#include "tandem/game/level/ParkingFiller.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace tandem {

void ParkingFiller::onEnable() { fillValue = 0.0f; }

void ParkingFiller::update() {
    engine::ui::Image* img = filler.get();
    if (!img) return;
    img->setFillAmount(fillValue);
    fillValue += kRate * static_cast<float>(engine::Time::deltaTime());
    // Reads the image's amount, as fillValue may step past 1 without equalling it.
    if (img->fillAmount() == 1.0f) setEnabled(false);
}

void ParkingFiller::remapReferences(const engine::CloneMap& map) { map.remap(filler); }

}  // namespace tandem
