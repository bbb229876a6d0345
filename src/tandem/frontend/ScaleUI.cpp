/*
 * Drives ButtonPops with real time on, so a paused clock cannot stall it.
 */
#include "tandem/frontend/ScaleUI.h"

namespace tandem {

ScaleUI::ScaleUI() { setTicking(false); }

void ScaleUI::onEnable() { pops_.scaleIn(buttons, time_, delay, buttonQueDelay, easetype, true); }

void ScaleUI::onDisable() { pops_.settle(); }

}  // namespace tandem
