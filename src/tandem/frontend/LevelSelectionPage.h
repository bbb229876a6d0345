#pragma once
// Builds the level-selection page under the menu canvas: the title, the "BackBtn" named
// button, the row of 35 level cards in a scroll view (drag and mouse wheel), the stepping bar
// (previous and next buttons with the current card's captions) and the loading overlay.
// Objects carry the LevelSelection field names ("levelSelectionPage/levelsView/levelsContent/
// Level_9", ".../previousBtn", ".../loading"), so scripts and traces reach them by path.

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace tandem {

/// The page root "levelSelectionPage" (hidden, with its LevelSelection component).
engine::GameObject& BuildLevelSelectionPage(engine::World& world, engine::Transform& canvas);

}  // namespace tandem
