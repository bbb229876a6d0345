/*
 * Starts hidden with ticking off; CheckArrow later sets the visibility from GameManager's current
 * mode.
 */
#include "tandem/game/PlayerArrow.h"

#include "engine/core/GameObject.h"
#include "tandem/game/GameManager.h"

namespace tandem {

void PlayerArrow::start() {
    setTicking(false);
    gameObject().setActive(false);
}

void PlayerArrow::CheckArrow() { gameObject().setActive(!GameManager::playWithoutChain); }

}  // namespace tandem
