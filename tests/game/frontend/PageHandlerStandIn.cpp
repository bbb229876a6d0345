// The page handler's operations for test and benchmark programs built while the menu scene's
// own page handler is not in this tree (CMake adds this file only then): the garage's select
// button reaches a handler that switches nothing.
#include "tandem/frontend/PageHandler.h"

namespace tandem {

void PageHandler::awake() { instance.set(this); }
void PageHandler::start() {}
void PageHandler::onDestroy() { instance.clearIf(this); }
void PageHandler::Open_Menu() {}
void PageHandler::Open_Upgrade() {}
void PageHandler::Open_LevelSelection() {}
void PageHandler::Open_Settings() {}
void PageHandler::Close_Settings() {}

}  // namespace tandem
