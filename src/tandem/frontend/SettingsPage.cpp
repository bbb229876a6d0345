/*
 * Builds the hidden settings page: a box with a sound row, a steering row and a close button, plus
 * a popup for choosing the steering. The sound and close buttons are bound by name through
 * UIInputHandler, while the steering button, the option cards and the popup's DONE button call
 * their targets directly. ControlsSetting on the popup receives the chosen option and holds a
 * reference to the page's ControlsPanel. The icons are painted in code, and the motion comes from
 * MoveUI, ScaleMe and ScaleUI components set up here.
 */
#include "tandem/frontend/SettingsPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/ControlsPanel.h"
#include "tandem/frontend/ControlsSetting.h"
#include "tandem/frontend/CrossFade.h"
#include "tandem/frontend/MoveUI.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/ScaleMe.h"
#include "tandem/frontend/ScaleUI.h"
#include "tandem/frontend/SettingsVantor.h"
#include "tandem/frontend/UIInputHandler.h"

#include <cmath>

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;
using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.06f};
constexpr glm::vec4 kCard{0.16f, 0.20f, 0.30f, 1.0f};
// The popup sits over the settings box: opaque, so the page below does not show through.
constexpr glm::vec4 kPopupBox{0.09f, 0.11f, 0.17f, 1.0f};

// Two strokes mirrored about the centre (64, 64) of the 128-pixel picture.
std::shared_ptr<const ui::Sprite> crossIcon() {
    ui::Painter p(128, 128);
    p.line({34, 34}, {94, 94}, 18, glm::vec4(1.0f));
    p.line({34, 94}, {94, 34}, 18, glm::vec4(1.0f));
    return p.toSprite();
}

std::shared_ptr<const ui::Sprite> wheelIcon() {
    ui::Painter p(256, 256);
    p.ring({128, 128}, 108, 24, glm::vec4(1.0f));
    p.line({128, 128}, {128, 230}, 20, glm::vec4(1.0f));
    p.line({128, 128}, {28, 110}, 20, glm::vec4(1.0f));
    p.line({128, 128}, {228, 110}, 20, glm::vec4(1.0f));
    // The hub is painted last, so it covers the point where the three spokes meet.
    p.fillCircle({128, 128}, 30, glm::vec4(1.0f));
    return p.toSprite();
}

std::shared_ptr<const ui::Sprite> gearIcon() {
    ui::Painter p(128, 128);
    for (int i = 0; i < 8; ++i) {
        // The factor is a quarter of pi, so the eight teeth stand 45 degrees apart. For i = 2 the
        // direction is about (0, 1) and the tooth runs from (64, 94) to (64, 120). Teeth start at
        // radius 30, inside the ring's 34, so they join it without a gap.
        const float a = static_cast<float>(i) * 0.785398f;
        const glm::vec2 d{std::cos(a), std::sin(a)};
        p.line(glm::vec2(64.0f) + d * 30.0f, glm::vec2(64.0f) + d * 56.0f, 16, glm::vec4(1.0f));
    }
    p.ring({64, 64}, 34, 16, glm::vec4(1.0f));
    return p.toSprite();
}

/// A row of the settings box: a faint band with its caption on the left.
Transform& row(World& world, Transform& box, const std::string& name, const std::string& caption, float y) {
    // With a height of 170, rows at y = 30 and y = -170 cover 115 to -55 and -85 to -255. That
    // leaves 30 units between them and keeps both inside the 640-high box, whose lower edge is at
    // -320.
    ui::Image& band = w::panel(world, box, name, {{0, y}, {860, 170}}, kRow, 30);
    w::text(world, band.transform(), "caption", caption, {{50, 0}, {420, 80}, {0, 0.5f}}, 52, glm::vec4(1.0f),
            ui::HAlign::Left);
    return band.transform();
}

/// One option card of the steering popup: picture, caption and its check mark (hidden): a
/// green frame round the card with a ticked badge in its corner.
GameObject& optionCard(World& world, Transform& box, const std::string& name, const std::string& caption, float x,
                       ControlsSetting& setting, int choice, GameObject*& markOut) {
    ui::Button& card = w::button(world, box, name, "", {{x, -40}, {400, 420}}, kCard);
    // The choice is bound to the card's click, so both cards share one handler and differ only in
    // the number they pass.
    card.onClick().addPersistentListener(setting, &ControlsSetting::ControslType, choice);
    w::text(world, card.transform(), "caption", caption, {{0, 50}, {380, 80}, {0.5f, 0}}, 50);
    ui::Image& mark = w::image(world, card.transform(), "rightMark", ui::icons::roundedRect(24, 8.0f),
                               {{0, 0}, {400, 420}}, palette::green);
    mark.setType(ui::Image::Type::Sliced);
    // The mark covers the whole card. It and its children ignore raycasts so that presses still
    // reach the card's button underneath.
    mark.setRaycastTarget(false);
    ui::Image& badge = w::panel(world, mark.transform(), "badge", {{-14, -14}, {96, 96}, {1, 1}}, palette::green, 48);
    badge.setRaycastTarget(false);
    w::image(world, badge.transform(), "tick", ui::icons::check(), {{0, 0}, {64, 64}}).setRaycastTarget(false);
    mark.gameObject().setActive(false);
    // Handed back through the reference because the return value is already the card, which the
    // caller needs for adding pictures.
    markOut = &mark.gameObject();
    return card.gameObject();
}

GameObject& buildControlsPopup(World& world, GameObject& settingsPage, ControlsPanel& controls) {
    // A child of the page and not of the settings box, so the box's fly-in does not carry it
    // along, and hiding the page hides it too.
    GameObject& popup = pages::page(world, settingsPage.transform(), "controlsPopup");
    auto& setting = popup.addComponent<ControlsSetting>();
    setting.controlsPanel = &controls;
    ui::Image& box = w::panel(world, popup.transform(), "box", {{0, 0}, {1100, 880}}, kPopupBox, 40);
    w::text(world, box.transform(), "title", "STEERING", {{0, -75}, {800, 100}, {0.5f, 1}}, 72, palette::gold);
    ui::Text& hint = w::text(world, box.transform(), "hint", "Choose how you steer in every level",
                             {{0, -155}, {900, 60}, {0.5f, 1}}, 36, glm::vec4(0.75f, 0.80f, 0.90f, 1.0f));
    hint.gameObject().addComponent<CrossFade>();

    GameObject* marks[2] = {nullptr, nullptr};
    // Cards 400 wide centred at -220 and 220 leave a gap of 40 between them.
    GameObject& wheel = optionCard(world, box.transform(), "WheelOption", "WHEEL", -220, setting, 0, marks[0]);
    w::image(world, wheel.transform(), "picture", wheelIcon(), {{0, 40}, {230, 230}}).setRaycastTarget(false);
    GameObject& buttons = optionCard(world, box.transform(), "ButtonsOption", "BUTTONS", 220, setting, 1, marks[1]);
    w::image(world, buttons.transform(), "left", ui::icons::arrow(ui::icons::Direction::Left), {{-65, 40}, {120, 120}})
        .setRaycastTarget(false);
    w::image(world, buttons.transform(), "right", ui::icons::arrow(ui::icons::Direction::Right), {{65, 40}, {120, 120}})
        .setRaycastTarget(false);
    // The popup's first start chooses the wheel, so its mark is the one shown at first.
    marks[0]->setActive(true);
    // The order has to match the choice numbers given to the cards: 0 for the wheel, 1 for the
    // buttons.
    setting.rightMark = {marks[0], marks[1]};

    pages::action(world, box.transform(), "ClosePopup", "DONE", {{0, 50}, {380, 110}, {0.5f, 0}}, palette::green,
                  &setting, &ControlsSetting::ClosePopup, 48);

    auto& pop = popup.addComponent<ScaleUI>();
    pop.buttons = {&box.gameObject()};
    // With one element and no delay the wait is (0 + 0) x 0.2 = 0, so the box starts to grow as
    // soon as the popup is shown.
    pop.delay = 0.0f;
    pop.time_ = 0.35f;
    return popup;
}

}  // namespace

GameObject& BuildSettingsPage(World& world, Transform& canvas) {
    world.beginBuild();
    GameObject& page = pages::page(world, canvas, "settingsPages");
    auto& settings = page.addComponent<SettingsVantor>();
    auto& controls = page.addComponent<ControlsPanel>();

    ui::Image& box = w::panel(world, page.transform(), "box", {{0, 0}, {1000, 640}}, palette::panel, 40);
    w::image(world, box.transform(), "gear", gearIcon(), {{-250, -75}, {84, 84}, {0.5f, 1}}, palette::gold);
    w::text(world, box.transform(), "title", "SETTINGS", {{30, -75}, {500, 100}, {0.5f, 1}}, 76, palette::gold);

    // Sound: the toggle shows the state the sound is in.
    Transform& soundRow = row(world, box.transform(), "soundRow", "SOUND", 30);
    settings.soundState = &w::text(world, soundRow, "soundState", "", {{-230, 0}, {160, 80}, {1, 0.5f}}, 52,
                                   palette::gold, ui::HAlign::Right);
    settings.soundState->setTraced(true);
    ui::Button& sound = w::button(world, soundRow, "Sound", "", {{-40, 0}, {170, 130}, {1, 0.5f}}, palette::blue);
    // The name is the link to the action, so it has to match the one registered with the
    // dispatcher.
    UIInputHandler::BindNamedButton(sound, "Sound");
    settings.soundOn = ui::icons::soundOn();
    settings.soundOff = ui::icons::soundOff();
    // Keeps the icon image and not the button's own background, so swapping between the two sound
    // sprites leaves the blue button as it is.
    settings.soundBtn = &w::image(world, sound.transform(), "icon", settings.soundOn, {{0, 0}, {96, 96}});

    // Steering: opens the choice popup.
    Transform& steerRow = row(world, box.transform(), "steeringRow", "STEERING", -170);
    ui::Button& change = w::button(world, steerRow, "Controls", "CHANGE", {{-40, 0}, {300, 130}, {1, 0.5f}},
                                   palette::action, glm::vec4(1.0f), 48);

    ui::Button& close =
        w::button(world, box.transform(), "SettingsClose", "", {{-30, -30}, {110, 110}, {1, 1}}, palette::red);
    w::image(world, close.transform(), "icon", crossIcon(), {{0, 0}, {70, 70}});
    // This is the name under which PageHandler registers Close_Settings; renaming one side alone
    // would leave the button without its action.
    UIInputHandler::BindNamedButton(close, "SettingsClose");

    GameObject& popup = buildControlsPopup(world, page, controls);
    // Showing the popup is a plain setActive(true), and that enables its ScaleUI and so starts the
    // pop.
    change.onClick().addPersistentListener(popup, &GameObject::setActive, true);

    // Motion: the box drops in from above while the page fades in, then its buttons pop.
    auto& move = page.addComponent<MoveUI>();
    move.top_UI = {&box.gameObject()};
    move.delay = 0.0f;
    move.time_ = 0.55f;
    move.easeEffect = engine::Ease::OutBack;
    move.alphaDuration = 0.3f;
    auto& popIn = page.addComponent<ScaleMe>();
    // List order is pop order. With delay 2 and a step of 0.12 the waits are 0.24, 0.36 and 0.48
    // s, so the close button, taking 0.4 s, is done at about 0.88 s, after the box lands at 0.55
    // s. MoveUI changes only the box's position and ScaleMe only the scale of these buttons, so
    // the two can overlap.
    popIn.buttons = {&sound.gameObject(), &change.gameObject(), &close.gameObject()};
    popIn.delay = 2.0f;
    popIn.buttonQueDelay = 0.12f;
    popIn.time_ = 0.4f;
    world.endBuild();
    return page;
}

}  // namespace tandem
