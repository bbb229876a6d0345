#pragma once
// The level-selection page of the menu scene: one card per level in a scrolling row, each
// marked playable or locked from the chosen mode's counter; the row scrolls to the highest
// playable card when the page shows; the next and previous buttons step the current card with
// a drain-and-refill animation; a playable card shows the loading overlay and loads "InGame"
// 1 s later (game time) with LevelNumber set. Built by BuildLevelSelectionPage.
//
// Cards: `levels[i]` is level i + 1, a filled Image with children 0 "Face" (the number),
// 1 "Locked" (the locked look), 2 "Playable" (the playable look) and 3 "Selected" (the frame of
// the current card).

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/state/SharedState.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class LevelSelection : public engine::Component, public LevelSelectionShared {
public:
    /// Distance between neighbouring cards along the row, canvas units.
    static constexpr float cardStep = 225.0f;

    /// The level cards in level order (card i is level i + 1).
    std::vector<engine::Ref<engine::ui::Image>> levels;
    /// The row holding the cards; local x = -cardStep * i brings card i to card 0's place.
    engine::Ref<engine::GameObject> levelsContent;
    /// Shown while the level scene is being loaded.
    engine::Ref<engine::GameObject> loading;
    /// Navigation buttons and captions, hidden while a step runs.
    engine::Ref<engine::GameObject> nextBtn, previousBtn, outoflevelstext, levelNumberText, levelnametxt, star;
    /// Index of the current card for stepping.
    std::uint8_t clickCount = 0;
    /// Index of the card the row was last scrolled to.
    int x = 0;

    /// The page of the current menu scene, set when the page first starts.
    static inline engine::InstanceSlot<LevelSelection> instance;

    /// A card was pressed (1-based level number).
    void SelectLevel(int currentLevel);
    void NextClick();
    void PreviousClick();
    /// Loads the level scene "InGame".
    void LoadInGame();

    /// Fill amount of card clickCount - 1, clickCount, clickCount + 1 (the step animation).
    void ChangeValue(float v);
    void ChangeValue2(float v);
    void ChangeValue3(float v);
    void NextImageEnable();
    void PreviousImageEnable();
    void DisableAllTexts();
    void EnableAllTexts();
    /// A drag or wheel turn of the row came to rest at `row` (its local position): the card
    /// then in card 0's place becomes the current one.
    void ScrolledByPlayer(glm::vec2 row);

    /// The stored counter of a mode ("levelUnlockedWithoutChain" for race, else "levelUnlocked"):
    /// levels 1 to it are playable. A value below 1 (an old or hand-edited store) is read as 1
    /// and logged; values above the number of levels keep their meaning (all playable).
    static int UnlockedCounter(bool playWithoutChain);
    /// Number of cards marked playable when the page was last shown (the counter limited to
    /// the cards).
    int PlayableCards() const { return playable_; }

protected:
    void start() override;
    void onEnable() override;
    void onDestroy() override;

private:
    int lastCard() const { return static_cast<int>(levels.size()) - 1; }
    void SetFill(int card, float v);
    /// Moves the row so card `card` takes card 0's place (0.4 s, linear).
    void ScrollTo(int card);
    /// Puts the "Selected" frame on card clickCount only.
    void MarkCurrent();
    /// Captions of the current card.
    void RefreshCaptions();
    void Fill(void (LevelSelection::*callback)(float));
    void TraceState() const;

    int playable_ = 0;
};

}  // namespace tandem
