#pragma once
// The language popup (the hub's `languageSelectionPopup`): one flag button per authored flag
// image, built once at its first showing from the flag-button template into `popup`, and a
// highlighter on the button of the current language. The close button hides the popup; the
// highlighter follows onHighlighter only while the popup is shown.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "tandem/meta/LanguageFlags.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Button;
}
}  // namespace engine

namespace tandem {

class LanguageSelection : public engine::Component {
public:
    LanguageSelection() { setTicking(false); }

    /// Authored flag images; each is named after the language its button selects.
    std::vector<FlagImage> flags;
    /// Template of one flag button (inactive), carrying a Flag.
    engine::Ref<engine::GameObject> flagButton;
    /// Receives the flag buttons.
    engine::Ref<engine::GameObject> popup;
    /// The languages' names in the order of `flags`, filled as the buttons are built.
    std::vector<std::string> flagsName;
    /// Marks the button of the current language.
    engine::Ref<engine::GameObject> highlighter;
    engine::Ref<engine::ui::Button> closeBtn;
    /// Raised once, at the first showing, to build the buttons.
    engine::Event<> onCreateFlagsButtons;
    /// Moves the highlighter onto a flag button.
    engine::Event<engine::Transform*> onHighlighter;

    /// Builds one button per flag under `popup` (handler of onCreateFlagsButtons).
    void CreateFlagsButtons();
    /// Shows the highlighter as a child of the button (handler of onHighlighter).
    void SetHilighter(engine::Transform* node);

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

private:
    engine::Event<>::Id createListener_ = 0;
    engine::Event<engine::Transform*>::Id highlighterListener_ = 0;
};

}  // namespace tandem
