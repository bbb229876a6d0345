/*
 * Builds the two promotion popups out of widgets and connects their buttons to the component on
 * each popup's root. Both builders follow the same path: a root that fills the parent, its
 * component, a backdrop, a panel with its contents, and finally setActive(false). The component
 * has to exist before the buttons, because their listeners are bound to it. What the rest of the
 * program needs afterwards is returned as pointers in MoreGamesPopupParts or stored in the fields
 * of InternalAdHandler.
 */
#include "tandem/services/PromotionPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Icons.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/Palette.h"
#include "tandem/services/InternalAdHandler.h"
#include "tandem/services/MoreGamesPopUP.h"
#include "tandem/services/PromotionCards.h"

#include <string>

namespace tandem {

namespace w = engine::ui::widgets;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;

namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kMuted{0.70f, 0.74f, 0.82f, 1.0f};
constexpr glm::vec4 kFrame{0.93f, 0.95f, 1.0f, 1.0f};
// The game's panel colour, nearly opaque: the menu behind must not read through the pictures.
constexpr glm::vec4 kSheet{palette::panel.x, palette::panel.y, palette::panel.z, 0.98f};

std::shared_ptr<const engine::ui::Sprite> crossIcon() {
    engine::ui::Painter p(128, 128);
    // Both strokes run between 40 and 88 on a 128 pixel canvas, so they cross at its centre (64,
    // 64) and leave a wide margin inside the disc.
    p.line({40.0f, 40.0f}, {88.0f, 88.0f}, 14.0f, kWhite);
    p.line({88.0f, 40.0f}, {40.0f, 88.0f}, 14.0f, kWhite);
    return p.toSprite();
}

// A red round "X" hanging over the panel's top-right corner.
Button& closeButton(engine::World& world, engine::Transform& panel, const std::string& name) {
    Image& disc = w::image(world, panel, name, engine::ui::icons::circle(128),
                           {{40.0f, 40.0f}, {120.0f, 120.0f}, {1, 1}}, palette::red);
    Button& b = disc.gameObject().addComponent<Button>();
    b.setTargetGraphic(&disc);
    // The cross does not take presses, so a press on it reaches the disc, which carries the
    // Button.
    w::image(world, disc.transform(), "X", crossIcon(), {{0.0f, 0.0f}, {120.0f, 120.0f}}).setRaycastTarget(false);
    return b;
}

// The dark veil over the game; it takes the presses so nothing behind the popup reacts.
Image& backdrop(engine::World& world, engine::Transform& root, const std::string& name) {
    Image& veil = w::fill(world, root, name).gameObject().addComponent<Image>();
    veil.setColor(palette::veil);
    return veil;
}

// Returns the inner image and not the frame, because that image is the slot whose picture is
// replaced later.
Image& pictureButton(engine::World& world, engine::Transform& panel, MoreGamesPopUP& popup,
                     const std::string& buttonName, const std::string& imageName, glm::vec2 pos,
                     std::shared_ptr<const engine::ui::Sprite> picture) {
    Button& frame = w::button(world, panel, buttonName, "", {pos, {540.0f, 360.0f}}, kFrame);
    // The button's name travels with the listener, so one OnButtonClick serves the whole popup. It
    // must match a name tested there, or the press does nothing.
    frame.onClick().addPersistentListener(popup, &MoreGamesPopUP::OnButtonClick, buttonName);
    // The picture is 20 smaller than the frame in both directions, which leaves a light border of
    // 10 on each side.
    Image& img = w::image(world, frame.transform(), imageName, std::move(picture), {{0.0f, 0.0f}, {520.0f, 340.0f}});
    img.setRaycastTarget(false);
    // A "PLAY" ribbon on the picture's lower edge says it leads somewhere.
    Image& ribbon = w::panel(world, frame.transform(), "Play", {{0.0f, -30.0f}, {220.0f, 70.0f}, {0.5f, 0.0f}},
                             palette::green, 35.0f);
    // Like the picture, the ribbon lets presses through, so the whole frame acts as a single
    // button.
    ribbon.setRaycastTarget(false);
    w::text(world, ribbon.transform(), "Text", "PLAY", {{0.0f, 0.0f}, {220.0f, 70.0f}}, 40.0f).setBold(true);
    return img;
}

}  // namespace

MoreGamesPopupParts BuildMoreGamesPopup(engine::World& world, engine::Transform& parent) {
    MoreGamesPopupParts parts;
    engine::GameObject& root = w::fill(world, parent, "MoreGamesPopup").gameObject();
    parts.popup = &root;
    parts.component = &root.addComponent<MoreGamesPopUP>();
    root.addComponent<engine::ui::PageMarker>();
    backdrop(world, root.transform(), "Backdrop");

    engine::Transform& panel =
        w::panel(world, root.transform(), "Panel", {{0.0f, -20.0f}, {1320.0f, 680.0f}}, kSheet, 48.0f).transform();
    w::text(world, panel, "Title", "More Games", {{0.0f, -40.0f}, {900.0f, 100.0f}, {0.5f, 1.0f}}, 80.0f, palette::gold)
        .setBold(true);
    w::text(world, panel, "Subtitle", "Free games from our studio", {{0.0f, -140.0f}, {900.0f, 50.0f}, {0.5f, 1.0f}},
            36.0f, kMuted);

    MoreGamesPopUP& popup = *parts.component;
    const char* const buttons[] = {"MoreGamesBtn1", "MoreGamesBtn2"};
    const char* const images[] = {"MoreGamesImg1", "MoreGamesImg2"};
    Image* slots[2] = {};
    // The index ties the pieces together: 0 gives MoreGamesBtn1, MoreGamesImg1, x = -300 and
    // placeholder 0, while 1 gives the second set at x = 300. Centres 600 apart with frames 540
    // wide leave a gap of 60.
    for (int i = 0; i < 2; ++i)
        slots[i] = &pictureButton(world, panel, popup, buttons[i], images[i], {i == 0 ? -300.0f : 300.0f, -60.0f},
                                  PromotionPlaceholder(i));
    parts.MoreGamesImg1 = slots[0];
    parts.MoreGamesImg2 = slots[1];
    // The same string names the object and is passed to OnButtonClick, where "CloseBtn" hides the
    // popup.
    closeButton(world, panel, "CloseBtn")
        .onClick()
        .addPersistentListener(popup, &MoreGamesPopUP::OnButtonClick, std::string("CloseBtn"));

    // Hiding comes last, once the popup is complete, so the caller's first setActive(true) shows
    // it whole.
    root.setActive(false);
    return parts;
}

InternalAdHandler& BuildInternalAdPopup(engine::World& world, engine::Transform& parent,
                                        const ServiceSettings& settings) {
    engine::GameObject& root = w::fill(world, parent, "InternalAdPopup").gameObject();
    InternalAdHandler& handler = root.addComponent<InternalAdHandler>();
    root.addComponent<engine::ui::PageMarker>();
    handler.settings = settings;

    // The backdrop fades in through its group, so the veil keeps its own translucency.
    Image& veil = backdrop(world, root.transform(), "bg");
    veil.gameObject().addComponent<engine::ui::CanvasGroup>();
    handler.bg = engine::Ref<engine::GameObject>(&veil.gameObject());

    engine::Transform& panel =
        w::panel(world, root.transform(), "Panel", {{0.0f, -10.0f}, {1100.0f, 960.0f}}, kSheet, 48.0f).transform();
    w::text(world, panel, "Title", "Try This Game!", {{0.0f, -30.0f}, {900.0f, 90.0f}, {0.5f, 1.0f}}, 68.0f,
            palette::gold)
        .setBold(true);

    // The frame's 900 by 562 is close to the 640 by 400 shape of the cards, so they fill it with
    // hardly any stretching.
    Button& frame = w::button(world, panel, "internalAdBtn", "", {{0.0f, 30.0f}, {900.0f, 562.0f}}, kFrame);
    frame.onClick().addPersistentListener(handler, &InternalAdHandler::AdClick);
    // The image starts without a sprite and the text below starts empty; the choices for both are
    // put into the handler's lists further down.
    Image& picture = w::image(world, frame.transform(), "internalAd", nullptr, {{0.0f, 0.0f}, {880.0f, 542.0f}});
    picture.setRaycastTarget(false);
    handler.internalAd = engine::Ref<Image>(&picture);

    Text& line =
        w::text(world, panel, "motivationalText", "", {{0.0f, 50.0f}, {1000.0f, 110.0f}, {0.5f, 0.0f}}, 46.0f, kWhite);
    line.setWrap(true);
    handler.motivationalText = engine::Ref<Text>(&line);

    // Both lists grow together, so one index selects a picture and the line that belongs to it.
    // Moving out of the cards is fine because the vector is a temporary of this loop, and the
    // painted sprites stay held by the static array in PromotionCards.
    for (PromotionCard& card : PromotionCards()) {
        handler.internalAdSprites.push_back(std::move(card.picture));
        handler.motivationsTextStr.push_back(std::move(card.text));
    }
    // This index refers to the lists just filled, so it holds only while they keep the order of
    // PromotionCards().
    handler.currentGameIndex = kThisGameCard;

    Button& close = closeButton(world, panel, "closeBtn");
    close.onClick().addPersistentListener(handler, &InternalAdHandler::CloseAd);
    handler.closeBtn = engine::Ref<engine::GameObject>(&close.gameObject());

    root.setActive(false);
    return handler;
}

InternalAdHandler& BuildInternalAdPopup(engine::World& world, engine::Transform& parent) {
    return BuildInternalAdPopup(world, parent, ServiceSettings::FromBuildSettings());
}

}  // namespace tandem
