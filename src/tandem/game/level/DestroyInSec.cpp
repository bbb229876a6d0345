/*
 * Schedules a single delayed call that destroys the whole object, not just this component.
 */
#include "tandem/game/level/DestroyInSec.h"

#include "engine/core/World.h"

namespace tandem {

void DestroyInSec::start() {
    invoke("Destroy", sec, [this] { world().destroy(gameObject()); });
}

}  // namespace tandem
