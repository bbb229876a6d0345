/*
 * Assembles three popups from code at boot and wires their buttons to the components that run
 * them. Each builder starts from the same frame (root canvas, backdrop, panel, title), adds its
 * component to the root and fills the references that component works through. The rate and share
 * prompts are then handed to the hub, which shows them through its own references. The review
 * dialog is reached through the review service instead, so its builder takes no hub.
 */
#include "tandem/meta/PromptPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Icons.h"
#include "tandem/frontend/Pages.h"
#include "tandem/meta/PlayReviewManager.h"
#include "tandem/meta/RatePopUp.h"
#include "tandem/meta/ReviewDialog.h"
#include "tandem/meta/SharePopUp.h"
#include "tandem/services/AdManager.h"

#include <string>
#include <vector>

namespace tandem {

namespace w = engine::ui::widgets;
using engine::Ref;

namespace {

// Above the loading page (100), below the privacy notice (110); the review dialog over both prompts.
constexpr int kPromptOrder = 105;
constexpr int kReviewOrder = 106;
constexpr glm::vec4 kUnlit{0.35f, 0.38f, 0.45f, 1.0f};

// A root canvas whose backdrop fades in (a CanvasGroup over the veil) and a panel that grows.
struct PromptFrame {
    // Plain pointers, meant for the builder that called frame(); what has to last is stored as a
    // Ref in the prompt or the hub.
    engine::GameObject* root;
    engine::GameObject* bg;
    engine::Transform* panel;
    engine::ui::Text* title;
};

// Shared skeleton of the three popups. The title is 160 narrower than the panel, so the 1100 wide
// rate prompt gets a 940 wide heading.
PromptFrame frame(engine::World& world, const std::string& name, int order, glm::vec2 size, const std::string& title) {
    engine::GameObject& root = pages::popup(world, name, order, false);
    engine::ui::RectTransform& bg = w::fill(world, root.transform(), "Bg");
    bg.gameObject().addComponent<engine::ui::Image>().setColor(palette::veil);
    // prompt_motion finds the backdrop through this CanvasGroup and skips the fade without a word
    // when there is none; buildReview uses it with no null check.
    bg.gameObject().addComponent<engine::ui::CanvasGroup>();
    // Keeps the palette's panel colour but forces alpha to 1, so the veil does not show through
    // the panel.
    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& panel = w::panel(world, root.transform(), "popup", {{0, 0}, size}, opaque, 36);
    engine::ui::Text& heading =
        w::text(world, panel.transform(), "title", title, {{0, -50}, {size.x - 160, 90}, {0.5f, 1}}, 64, palette::gold);
    return {&root, &bg.gameObject(), &panel.transform(), &heading};
}

// A row of star buttons "Star1".."StarN"; each holds its lit star "lit" (returned in order).
template <class T>
std::vector<Ref<engine::GameObject>> starRow(engine::World& world, engine::Transform& panel, T& target,
                                             void (T::*pressed)(int), int count, float y) {
    // Filled from star 1 upwards, because both StarClicked methods treat index n - 1 as star n.
    std::vector<Ref<engine::GameObject>> lit;
    const float step = 150.0f;
    for (int i = 1; i <= count; ++i) {
        // Centres the row on x = 0 for any count. With 5 stars the middle is 3, so star 1 sits at
        // (1 - 3) * 150 = -300, star 3 at 0 and star 5 at 300.
        const float x = (static_cast<float>(i) - (static_cast<float>(count) + 1.0f) / 2.0f) * step;
        engine::ui::Button& b =
            w::button(world, panel, "Star" + std::to_string(i), "", {{x, y}, {130, 130}}, glm::vec4(0.0f));
        // The handler receives the 1-based number, so pressing the leftmost star passes 1.
        // StarClicked(0) is left free to mean no star lit.
        b.onClick().addPersistentListener(target, pressed, i);
        // The dim star stays visible underneath; a rating only switches the gold one above it.
        // Neither picture is a raycast target, which leaves the press to the button, whose 130
        // square is slightly larger than the 120 star.
        w::image(world, b.transform(), "unlit", engine::ui::icons::star(), {{0, 0}, {120, 120}}, kUnlit)
            .setRaycastTarget(false);
        engine::ui::Image& on =
            w::image(world, b.transform(), "lit", engine::ui::icons::star(), {{0, 0}, {120, 120}}, palette::gold);
        on.setRaycastTarget(false);
        // Only the gold image is handed back, so hiding a star's entry leaves its button and dim
        // star in place to be pressed.
        lit.emplace_back(&on.gameObject());
    }
    return lit;
}

// Builds the rate prompt and gives RatePopUp every object it switches or animates. Its methods
// test each reference before use, so one left unset here would make that part do nothing rather
// than fail.
void buildRatePrompt(engine::World& world, AdManager& hub) {
    const PromptFrame f = frame(world, "ratePopup", kPromptOrder, {1100, 720}, "Enjoying the ride?");
    auto& prompt = f.root->addComponent<RatePopUp>();
    prompt.Bg = Ref<engine::GameObject>(f.bg);
    prompt.popup = Ref<engine::GameObject>(&f.panel->gameObject());
    engine::ui::Text& description =
        w::text(world, *f.panel, "rateDescription", "Rate us and tell us what you think!", {{0, 130}, {960, 120}}, 44);
    description.setTraced(true);
    prompt.rateDescription = Ref<engine::ui::Text>(&description);
    prompt.stars = starRow(world, *f.panel, prompt, &RatePopUp::StarClicked, 5, -20);
    // This button and the continue button below share one spot, {0, -220} at 480 by 120. That
    // works because StarClicked shows exactly one of them for a rating.
    prompt.rateBtn =
        Ref<engine::GameObject>(&pages::action(world, *f.panel, "RateYes", "Rate Now", {{0, -220}, {480, 120}},
                                               palette::green, &prompt, &RatePopUp::RateYes, 48)
                                     .gameObject());
    // Takes the same way out as the X in the corner: both call RateClose, so neither touches the
    // stored rate flag.
    prompt.tapToContinueBtn = Ref<engine::GameObject>(&pages::action(world, *f.panel, "TapToContinue",
                                                                     "Tap to continue", {{0, -220}, {480, 120}},
                                                                     palette::idle, &prompt, &RatePopUp::RateClose, 44)
                                                           .gameObject());
    pages::plainLabel(pages::action(world, *f.panel, "RateClose", "X", {{-30, -30}, {100, 100}, {1, 1}}, palette::red,
                                    &prompt, &RatePopUp::RateClose, 56));
    // ShowRatePopup and CloseAllPopUps switch the prompt through this reference.
    hub.ratePopup = Ref<engine::GameObject>(f.root);
}

// Builds the share prompt on the same frame, 80 lower than the rate prompt. Its two buttons sit
// side by side, 240 either side of the centre, and stay visible throughout.
void buildSharePrompt(engine::World& world, AdManager& hub) {
    const PromptFrame f = frame(world, "sharePopup", kPromptOrder, {1100, 640}, "Share the fun");
    auto& prompt = f.root->addComponent<SharePopUp>();
    prompt.Bg = Ref<engine::GameObject>(f.bg);
    prompt.popup = Ref<engine::GameObject>(&f.panel->gameObject());
    engine::ui::Text& description = w::text(world, *f.panel, "shareDescription",
                                            "Invite your friends to drive with you!", {{0, 40}, {960, 220}}, 44);
    description.setTraced(true);
    prompt.shareDescription = Ref<engine::ui::Text>(&description);
    pages::action(world, *f.panel, "ShareClose", "Later", {{-240, -200}, {400, 110}}, palette::idle, &prompt,
                  &SharePopUp::ShareClose);
    pages::action(world, *f.panel, "ShareYes", "Share", {{240, -200}, {400, 110}}, palette::green, &prompt,
                  &SharePopUp::ShareYes);
    hub.sharePopup = Ref<engine::GameObject>(f.root);
}

// Builds the review dialog, makes it the service's presenter and creates the object that requests
// reviews.
void buildReview(engine::World& world) {
    const PromptFrame f = frame(world, "reviewDialog", kReviewOrder, {1000, 620}, "");
    // The frame was given an empty title because this one has an argument: the product name takes
    // the place of {0}.
    f.title->setKey("Rate {0}", {engine::Device::productName()});
    // ReviewDialog runs no prompt_motion, so nothing would fade this backdrop in; it is made
    // opaque once, here.
    f.bg->getComponent<engine::ui::CanvasGroup>()->setAlpha(1.0f);
    auto& dialog = f.root->addComponent<ReviewDialog>();
    w::text(world, *f.panel, "body", "Tap a star to rate the game in the store.", {{0, 120}, {900, 80}}, 40);
    dialog.stars = starRow(world, *f.panel, dialog, &ReviewDialog::StarClicked, 5, -10);
    pages::action(world, *f.panel, "NotNow", "Not now", {{-220, -200}, {380, 110}}, palette::idle, &dialog,
                  &ReviewDialog::NotNow);
    pages::action(world, *f.panel, "Submit", "Submit", {{220, -200}, {380, 110}}, palette::green, &dialog,
                  &ReviewDialog::Submit);
    // Installed after the stars are stored, since Open begins by clearing them with
    // StarClicked(0).
    ReviewDialog::Install(dialog);

    engine::GameObject& requester = world.createObject("PlayReviewManager");
    // The requester has an object of its own, marked to outlive scene changes, because the hub
    // goes on to load the menu scene after boot.
    requester.setKeepAcrossScenes(true);
    requester.addComponent<PlayReviewManager>();
}

}  // namespace

void BuildPromptPopups(engine::World& world, AdManager& hub) {
    buildRatePrompt(world, hub);
    buildSharePrompt(world, hub);
    buildReview(world);
}

}  // namespace tandem
