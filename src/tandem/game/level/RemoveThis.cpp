/*
 * Switches the object off through a delayed call, without destroying it.
 */
#include "tandem/game/level/RemoveThis.h"

#include "engine/core/GameObject.h"

namespace tandem {

void RemoveThis::RemoveObject() {
    invoke("RemoveObject", removeTime, [this] { gameObject().setActive(false); });
}

}  // namespace tandem
