#include "tandem/frontend/PlaceholderMenu.h"

#include "engine/core/World.h"

namespace tandem {

void BuildPlaceholderMenu(engine::World& world) { world.createObject("MainMenu"); }

} // namespace tandem
