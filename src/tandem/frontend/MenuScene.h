#pragma once
// The "MainMenu" scene: the showroom camera and lights, the menu canvas with the main menu page,
// the pages of the given builders (garage with its showroom, level selection, settings), the
// enter-name page, the sound player, the named-button dispatcher, the coin counter, and last the
// page handler wired to every page, which opens the first one.

#include "tandem/frontend/MenuPages.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace tandem {

class Menu;

/// Builds the whole scene in one build batch; a builder left empty leaves its page out.
void BuildMenuScene(engine::World& world, const MenuPageBuilders& builders);

/// The main menu page (hidden) under `canvas`, its `Menu` component wired to its widgets.
Menu& BuildMainMenuPage(engine::World& world, engine::Transform& canvas);

}  // namespace tandem
