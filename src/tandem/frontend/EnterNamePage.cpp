/*
 * Lays out the name box and handles its continue button. BuildEnterNamePage creates the widgets
 * and gives the page references to them. A click then reads the field and either shows the error
 * and leaves the page open, or hides the page and stores the name.
 */
#include "tandem/frontend/EnterNamePage.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/PlayerName.h"

namespace tandem {

namespace w = engine::ui::widgets;

namespace {
// The page sits over the main menu: nothing shows through its box.
constexpr glm::vec4 kSolidPanel{palette::panel.x, palette::panel.y, palette::panel.z, 1.0f};
}  // namespace

void EnterNamePage::awake() {
    instance.set(this);
    if (errorMsg && errorMsg->activeSelf()) errorMsg->setActive(false);
}

void EnterNamePage::onDestroy() { instance.clearIf(this); }

void EnterNamePage::ContinueButtonClicked() {
    // A missing field reads as an empty entry and is refused like one, so nothing is stored
    // without input.
    const std::string typed = nameField ? nameField->text() : std::string();
    if (PlayerName::IsBlank(typed)) {
        if (errorMsg) errorMsg->setActive(true);
        return;
    }
    gameObject().setActive(false);
    // Cleared on success too, so that an earlier refusal does not still show when the page is
    // opened again.
    if (errorMsg) errorMsg->setActive(false);
    // The displayed text is what gets stored; the field's own string is used only when no text
    // component is set.
    const std::string shown = myName ? myName->text() : typed;
    setMyNameStr(PlayerName::CutToLimit(shown, nameField ? nameField->characterLimit() : PlayerName::kFieldLimit));
}

EnterNamePage& BuildEnterNamePage(engine::World& world, engine::Transform& canvas) {
    engine::GameObject& root = pages::page(world, canvas, "EnterNamePage");
    auto& page = root.addComponent<EnterNamePage>();
    engine::ui::Image& box = w::panel(world, root.transform(), "box", {{0, 0}, {1000, 600}}, kSolidPanel, 36);
    w::text(world, box.transform(), "title", "ENTER YOUR NAME", {{0, -60}, {900, 90}, {0.5f, 1}}, 60, palette::gold);
    engine::ui::InputField& field =
        w::inputField(world, box.transform(), "nameField", "Your name", {{0, 40}, {760, 110}}, glm::vec4(1.0f),
                      glm::vec4(0.1f, 0.1f, 0.15f, 1.0f), 48);
    // ContinueButtonClicked falls back to this same constant, so a name is cut alike with or
    // without the field.
    field.setCharacterLimit(PlayerName::kFieldLimit);
    page.nameField = &field;
    page.myName = field.textComponent();
    engine::ui::Text& error =
        w::text(world, box.transform(), "errorMsg", "Please enter a name.", {{0, -75}, {800, 60}}, 36, palette::red);
    error.setTraced(true);
    page.errorMsg = &error.gameObject();
    pages::action(world, box.transform(), "ContinueButtonClicked", "CONTINUE", {{0, 50}, {400, 110}, {0.5f, 0}},
                  palette::green, &page, &EnterNamePage::ContinueButtonClicked);
    return page;
}

}  // namespace tandem
