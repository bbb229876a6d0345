/*
 * Builds the gift popup and its opener and wires their buttons. The popup's buttons carry a fixed
 * gift name to GiftHandler::Gifts, so the names given here must match the ones compared there.
 * Each one-time box gets a component type of its own, by which CheckClicks later finds it. The
 * opener sits on a separate canvas and holds a reference to the popup's root, which it activates
 * when pressed.
 */
#include "tandem/meta/GiftPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "tandem/frontend/Pages.h"
#include "tandem/meta/GiftBoxController.h"
#include "tandem/meta/GiftButton.h"
#include "tandem/meta/GiftHandler.h"
#include "tandem/services/AdManager.h"

#include <memory>

namespace tandem {

namespace w = engine::ui::widgets;
using engine::Ref;

namespace {

// Above the menu's own canvases, below the loading page (100) and the hub's prompts.
constexpr int kGiftButtonOrder = 90;
// Higher than the opener's 90, so the open popup is drawn over that button.
constexpr int kGiftPopupOrder = 95;

// What differs between the three boxes. `gift` must be spelled exactly as GiftHandler::Gifts
// compares it: "like" instead of "Like" would build a button that does nothing. The text pointers
// are not copied, so they must outlive the build call; string literals do.
struct BoxLook {
    const char* name;   // the box object
    const char* gift;   // the gift name its buttons pass
    const char* title;  // what the player is asked to do
    const char* claim;  // the claim button's label
    glm::vec4 color;    // the icon's tint
    std::shared_ptr<const engine::ui::Sprite> icon;
};

// `Box` is the type CheckClicks searches the world for, so each type should be built once: with
// two boxes of one type, only one would be found and marked. `x` is the box's horizontal offset in
// the panel.
template <class Box>
void buildBox(engine::World& world, engine::Transform& panel, GiftHandler& handler, const BoxLook& look, float x) {
    engine::ui::Image& frame = w::panel(world, panel, look.name, {{x, 50}, {440, 520}}, palette::idle, 28);
    engine::Transform& root = frame.transform();
    Box& box = root.gameObject().addComponent<Box>();
    w::text(world, root, "title", look.title, {{0, -24}, {400, 60}, {0.5f, 1}}, 40, palette::gold);
    // Both icons show the same sprite. The small one shares a row with the coin for the unclaimed
    // look, and the big one stays hidden until the box is claimed.
    box.socialMediaIcionSmall = Ref<engine::GameObject>(
        &w::image(world, root, "iconSmall", look.icon, {{-90, 70}, {130, 130}}, look.color).gameObject());
    box.socialMediaIcionBig = Ref<engine::GameObject>(
        &w::image(world, root, "iconBig", look.icon, {{0, 50}, {240, 240}}, look.color).gameObject());
    box.coinsIcion = Ref<engine::GameObject>(
        &w::image(world, root, "coinsIcon", engine::ui::icons::coin(), {{90, 70}, {110, 110}}).gameObject());
    engine::ui::Text& description =
        w::text(world, root, "description", "+100 coins", {{0, -70}, {400, 60}}, 44, palette::gold);
    box.description = Ref<engine::GameObject>(&description.gameObject());
    // Claim and Visit pass the same name. A press on Visit after the claim opens the page or
    // shares again, but reward stops at the stored flag and pays nothing.
    const std::string gift = look.gift;
    engine::ui::Button& claim =
        w::button(world, root, "claimBtn", look.claim, {{0, -170}, {340, 100}}, palette::green, glm::vec4(1.0f), 44);
    claim.onClick().addPersistentListener(handler, &GiftHandler::Gifts, gift);
    // Visit has the same place and size as Claim, so the two must not be active together.
    engine::ui::Button& visit =
        w::button(world, root, "visitBtn", "Visit", {{0, -170}, {340, 100}}, palette::blue, glm::vec4(1.0f), 44);
    visit.onClick().addPersistentListener(handler, &GiftHandler::Gifts, gift);
    box.claimBtn = Ref<engine::GameObject>(&claim.gameObject());
    box.visitBtn = Ref<engine::GameObject>(&visit.gameObject());
    // Unclaimed look until CheckClicks says otherwise.
    box.visitBtn.get()->setActive(false);
    box.socialMediaIcionBig.get()->setActive(false);
}

void buildOpener(engine::World& world, engine::GameObject& popup) {
    engine::ui::Canvas& canvas = w::canvas(world, "giftButton", kGiftButtonOrder);
    engine::GameObject& root = canvas.gameObject();
    // The opener outlives scene changes; GiftButton's update hides the button outside the menu
    // scene.
    root.setKeepAcrossScenes(true);
    GiftButton& opener = root.addComponent<GiftButton>();
    engine::ui::Button& b =
        w::button(world, root.transform(), "FreeGiftBtn", "", {{40, -170}, {130, 130}, {0, 1}}, palette::action);
    engine::ui::Image& icon = w::image(world, b.transform(), "icon", engine::ui::icons::gift(), {{0, 16}, {84, 84}});
    // The icon lies over the button and would otherwise take the presses meant for it; the label
    // below is treated the same way.
    icon.setRaycastTarget(false);
    engine::ui::Text& label = w::text(world, b.transform(), "label", "FREE", {{0, 6}, {130, 34}, {0.5f, 0}}, 26);
    label.setRaycastTarget(false);
    b.onClick().addPersistentListener(opener, &GiftButton::OpenGifts);
    // The component sits on the canvas root and switches only this child, so hiding the button
    // does not stop the updates that bring it back.
    opener.button = Ref<engine::GameObject>(&b.gameObject());
    opener.giftPopup = Ref<engine::GameObject>(&popup);
    // Hidden until the first update has checked the scene, the menu page and the popup.
    b.gameObject().setActive(false);
}

}  // namespace

void BuildGiftPopup(engine::World& world, AdManager& hub) {
    (void)hub;
    engine::GameObject& root = pages::popup(world, "giftPopup", kGiftPopupOrder);
    GiftHandler& handler = root.addComponent<GiftHandler>();
    // Reachable from creation, though its object wakes only when first shown.
    GiftHandler::instance.set(&handler);
    // The palette's panel colour with its alpha replaced by 1, so the menu does not show through.
    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& panel = w::panel(world, root.transform(), "panel", {{0, 0}, {1560, 900}}, opaque, 36);
    // The handler animates this inner panel; the root it sits on is what gets switched on and off.
    handler.popup = Ref<engine::GameObject>(&panel.gameObject());
    engine::Transform& p = panel.transform();
    engine::ui::Text& title =
        w::text(world, p, "title", "Free Gifts", {{0, -40}, {1200, 90}, {0.5f, 1}}, 64, palette::gold);
    title.setTraced(true);

    using engine::ui::icons::Direction;
    // Offsets of -490, 0 and 490 with boxes 440 wide leave gaps of 50. The row is 1420 wide, which
    // leaves 70 on each side of the 1560 panel.
    buildBox<FbGiftBox>(world, p, handler,
                        {"likeBox", "Like", "Like our page", "Like", palette::blue, engine::ui::icons::star()}, -490);
    buildBox<ShareGiftBox>(
        world, p, handler,
        {"shareBox", "Share", "Share the game", "Share", palette::green, engine::ui::icons::arrow(Direction::Right)},
        0);
    buildBox<SubscribeGiftBox>(
        world, p, handler,
        {"subscribeBox", "Subscribe", "Subscribe", "Subscribe", palette::red, engine::ui::icons::camera()}, 490);

    engine::ui::Button& video = w::button(world, p, "WatchVideo", "Watch a video: +100 coins",
                                          {{0, 110}, {960, 110}, {0.5f, 0}}, palette::action, glm::vec4(1.0f), 44);
    video.onClick().addPersistentListener(handler, &GiftHandler::Gifts, std::string("WatchVideo"));
    engine::ui::Button& close = pages::plainLabel(
        w::button(world, p, "CloseBtn", "X", {{-30, -30}, {100, 100}, {1, 1}}, palette::red, glm::vec4(1.0f), 56));
    // Gifts hides the handler's own object, which is the popup's root, so the opener can show
    // again.
    close.onClick().addPersistentListener(handler, &GiftHandler::Gifts, std::string("CloseBtn"));

    buildOpener(world, root);
}

}  // namespace tandem
