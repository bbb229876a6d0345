/*
 * Hides a rate button by checking the rated flag on enabling only.
 */
#include "tandem/meta/CheckRateButton.h"

#include "engine/core/GameObject.h"
#include "tandem/state/GameEnumsData.h"

namespace tandem {

void CheckRateButton::onEnable() {
    if (GameEnumsData::isRadeDone() == 1) gameObject().setActive(false);
}

}  // namespace tandem
