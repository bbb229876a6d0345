/*
 * Builds the language popup's objects and hands them to a LanguageSelection, which does the work
 * at run time. No flag buttons are made here: the popup gets one inactive template, an empty grid
 * and a hidden highlighter, and LanguageSelection copies the template into the grid when it is
 * first shown. The references must be set before that showing, because its awake, start and event
 * handlers read them.
 */
#include "tandem/meta/LanguagePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/LayoutGroup.h"
#include "tandem/frontend/Pages.h"
#include "tandem/meta/Flag.h"
#include "tandem/meta/LanguageFlags.h"
#include "tandem/meta/LanguageSelection.h"

namespace tandem {

namespace w = engine::ui::widgets;
using engine::Ref;

namespace {

// Above the menu's canvases and the gift popup (95), below the loading page (100).
constexpr int kLanguageOrder = 97;

// These sizes depend on each other. Five cells of 264 with four gaps of 24 take 1416 of the grid's
// 1480 width. Two rows of 256 with a gap of 36 take 548 of its 552 height, so ten flags fit and an
// eleventh would start a row below the grid.
constexpr glm::vec2 kPanelSize{1560, 780};
constexpr glm::vec2 kCell{264, 256};
// In a card 256 high, the flag takes 24 + 144 and the name 12 + 72, which leaves 4 between them.
// Change one and the others must follow.
constexpr glm::vec2 kFlagSize{216, 144};
constexpr int kColumns = 5;
constexpr glm::vec4 kCardColour{0.16f, 0.20f, 0.30f, 1.0f};

// One flag button: a card that is the button, the flag on it and the language's name under it.
engine::GameObject& buildFlagTemplate(engine::World& world, engine::Transform& under) {
    engine::ui::Image& card = w::panel(world, under, "flagButton", {{0, 0}, kCell}, kCardColour, 24);
    engine::GameObject& o = card.gameObject();
    auto& button = o.addComponent<engine::ui::Button>();
    button.setTargetGraphic(&card);
    // CreateFlagsButtons reaches the picture and the label of each copy through this component, so
    // its references must point to objects inside the template.
    Flag& flag = o.addComponent<Flag>();
    engine::ui::Image& picture = w::image(world, o.transform(), "flagImg", nullptr, {{0, -24}, kFlagSize, {0.5f, 1}});
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    flag.flagImg = Ref<engine::ui::Image>(&picture);
    // The name is set as a plain text when the button is made: a language's own name is not translated.
    engine::ui::Text& label =
        w::text(world, o.transform(), "flagTxt", "", {{0, 12}, {kCell.x - 16, 72}, {0.5f, 0}}, 32);
    label.setWrap(true);
    label.setRaycastTarget(false);
    flag.flagTxt = Ref<engine::ui::Text>(&label);
    flag.thisBtn = Ref<engine::ui::Button>(&button);
    // The template itself is not shown; each copy is switched on once it has been filled in.
    o.setActive(false);
    return o;
}

// A gold frame around a card; it sits over the card as the button's last child.
engine::GameObject& buildHighlighter(engine::World& world, engine::Transform& under) {
    // The frame is 18 larger than the card, 9 on each side, and so stays within the gap of 24
    // between cards.
    engine::ui::Image& frame = w::image(world, under, "highlighter", engine::ui::icons::roundedRect(40, 10),
                                        {{0, 0}, kCell + glm::vec2(18.0f)}, palette::gold);
    // Slicing keeps the corners' shape while the edges stretch to the card's size. Keeping the
    // aspect would stop the frame from filling that size, so it is turned off.
    frame.setType(engine::ui::Image::Type::Sliced);
    frame.setPreserveAspect(false);
    frame.setSliceScale(0.5f);
    // The frame covers the card, so it must let presses through to the button beneath.
    frame.setRaycastTarget(false);
    frame.gameObject().setActive(false);
    return frame.gameObject();
}

}  // namespace

engine::GameObject& BuildLanguagePopup(engine::World& world) {
    engine::GameObject& root = pages::popup(world, "languageSelectionPopup", kLanguageOrder);
    LanguageSelection& selection = root.addComponent<LanguageSelection>();
    // The list is copied, so flags shared after this call do not reach the popup. With none loaded
    // the list stays empty and the grid gets no buttons.
    if (const auto& flags = LanguageFlags::shared()) selection.flags = flags->flags;

    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& panel = w::panel(world, root.transform(), "panel", {{0, 0}, kPanelSize}, opaque, 36);
    engine::Transform& p = panel.transform();
    engine::ui::Text& title =
        w::text(world, p, "title", "Language", {{0, -40}, {1200, 90}, {0.5f, 1}}, 64, palette::gold);
    title.setBold(true);

    engine::GameObject& grid =
        w::rect(world, p, "popup", {{0, -60}, {kPanelSize.x - 80, 2 * kCell.y + 40}}).gameObject();
    auto& layout = grid.addComponent<engine::ui::LayoutGroup>();
    layout.kind = engine::ui::LayoutGroup::Kind::Grid;
    layout.cellSize = kCell;
    layout.spacing = glm::vec2(24, 36);
    layout.columns = kColumns;
    selection.popup = Ref<engine::GameObject>(&grid);
    // The template and the highlighter go under the panel, not the grid, where the layout would
    // give each of them a cell.
    selection.flagButton = Ref<engine::GameObject>(&buildFlagTemplate(world, p));
    selection.highlighter = Ref<engine::GameObject>(&buildHighlighter(world, p));

    engine::ui::Button& close = pages::plainLabel(
        w::button(world, p, "closeBtn", "X", {{-30, -30}, {100, 100}, {1, 1}}, palette::red, glm::vec4(1.0f), 56));
    // Its click listener is added in LanguageSelection::awake, so nothing is wired here.
    selection.closeBtn = Ref<engine::ui::Button>(&close);
    return root;
}

}  // namespace tandem
