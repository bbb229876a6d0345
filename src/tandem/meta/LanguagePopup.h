#pragma once
// Builds the language popup ("languageSelectionPopup", a root canvas kept across scenes, above
// the menu and the gift popup): a panel with the title, the grid `popup` that receives one flag
// button per flag (".../panel/popup/German"), the gold highlighter frame and the close button
// ("closeBtn"). Hidden; the hub shows it when the menu's language button asks.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tandem {

/// The popup's root object, with its LanguageSelection holding the program's flags.
engine::GameObject& BuildLanguagePopup(engine::World& world);

}  // namespace tandem
