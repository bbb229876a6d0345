#pragma once
// The main menu page: the coin total, the player's name field, the play button and the small
// level-type panel on which the player picks the race or the chained mode before the garage.
// Lives on the page root; the scene builder sets its fields.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/state/SharedState.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class Menu : public engine::Component, public MenuShared {
public:
    Menu() { setTicking(false); }

    /// Shows the stored coin total.
    engine::Ref<engine::ui::Text> totalCoinsText;
    /// The name field and the text it shows while empty (the generated name).
    engine::Ref<engine::ui::Text> placeHolder;
    engine::Ref<engine::ui::InputField> inputFieldObj;
    /// The level-type panel (race / chained), hidden until play is pressed.
    engine::Ref<engine::GameObject> levelTypePage;
    engine::Ref<engine::ui::Button> playBtn;

    /// The main menu page of the current scene.
    static inline engine::InstanceSlot<Menu> instance;

    /// Writes the stored coin total into totalCoinsText.
    void UpdateCoinText();
    /// The play button: shows the level-type panel with a pop and saves the player's name.
    void PlayClick();
    /// 1 chooses the race mode, 2 the chained mode (other values keep the mode); the garage
    /// opens 0.2 s later.
    void LevelTypeSelected(int type);
    /// Puts the level-type panel back to scale (1, 1, 1).
    void ResetScale();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void FillNameField();
    void SaveName();
};

}  // namespace tandem
