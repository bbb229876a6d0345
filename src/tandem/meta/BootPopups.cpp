/*
 * Builds popups of the boot scene and connects them to the service hub. The two builders here make
 * a popup root, add the component that handles its buttons, lay the panel and title with card, add
 * the content, and last store references in the hub's fields. BuildBootPopups runs them together
 * with the builders from other headers, then gives the hub two callbacks for work it starts
 * itself.
 */
#include "tandem/meta/BootPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Icons.h"
#include "tandem/frontend/Pages.h"
#include "tandem/meta/DailyRewardsPopup.h"
#include "tandem/meta/ExitPage.h"
#include "tandem/meta/GiftPopup.h"
#include "tandem/meta/LanguagePopup.h"
#include "tandem/meta/PermissionManager.h"
#include "tandem/meta/PrivacyPolicy.h"
#include "tandem/meta/PromptPopups.h"
#include "tandem/meta/ShareApp.h"
#include "tandem/services/AdManager.h"

namespace tandem {

namespace w = engine::ui::widgets;
using engine::Ref;

namespace {

// Above the loading page (100) and the prompts (105); the exit page above everything of the game.
constexpr int kPrivacyOrder = 110;
constexpr int kExitOrder = 120;

// The popup's panel and title. Buttons go straight under the popup's root, over the panel, so
// each is found as "popup/operation".
engine::Transform& card(engine::World& world, engine::GameObject& popup, glm::vec2 size, const std::string& title) {
    // The palette colour's own alpha is replaced by 1, so nothing behind the popup shows through
    // the card.
    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& panel = w::panel(world, popup.transform(), "panel", {{0, 0}, size}, opaque, 36);
    // The title is 80 units narrower than its card, 1220 on a card 1300 wide.
    w::text(world, panel.transform(), "title", title, {{0, -50}, {size.x - 80, 90}, {0.5f, 1}}, 64, palette::gold);
    return popup.transform();
}

void buildPrivacyNotice(engine::World& world, AdManager& hub) {
    engine::GameObject& popup = pages::popup(world, "privacyPopup", kPrivacyOrder);
    // Added before the buttons, because each of them is given this component's address along with
    // the method to call.
    auto& notice = popup.addComponent<PrivacyPolicy>();
    engine::Transform& panel = card(world, popup, {1300, 780}, "Privacy Policy");
    const std::string product = engine::Device::productName();
    // The text starts empty because setKey supplies it. The English message serves as the key and
    // {0} takes the product name, so the key stays the same whatever the product is called.
    w::text(world, panel, "body", "", {{0, 65}, {1160, 300}}, 42)
        .setKey(
            "Welcome to {0}! We use anonymous usage data to improve the game and to offer rewarded videos. "
            "Please read our Privacy Policy and Terms of Use. By tapping Accept you agree to them.",
            {product});
    // Two buttons 480 wide placed 560 apart leave a gap of 80 between the columns.
    pages::action(world, panel, "PrivacyPolicyClick", "Privacy Policy", {{-280, -170}, {480, 100}}, palette::blue,
                  &notice, &PrivacyPolicy::PrivacyPolicyClick);
    pages::action(world, panel, "TermsOfUseClick", "Terms of Use", {{280, -170}, {480, 100}}, palette::blue, &notice,
                  &PrivacyPolicy::TermsOfUseClick);
    pages::action(world, panel, "CloseApp", "Decline", {{-280, -300}, {480, 120}}, palette::idle, &notice,
                  &PrivacyPolicy::CloseApp, 48);
    pages::action(world, panel, "CloseMe", "Accept", {{280, -300}, {480, 120}}, palette::green, &notice,
                  &PrivacyPolicy::CloseMe, 48);
    hub.privacyPopup = Ref<engine::GameObject>(&popup);
}

void buildExitPage(engine::World& world, AdManager& hub) {
    engine::GameObject& popup = pages::popup(world, "exitPopUp", kExitOrder);
    auto& page = popup.addComponent<ExitPage>();
    engine::Transform& panel = card(world, popup, {1300, 900}, "Do you really want to quit?");
    // The promotion picture is a button to the configuration's promotion address.
    engine::ui::Button& promo = pages::action(world, panel, "ExitGameLink", "", {{0, 80}, {1000, 380}}, palette::idle,
                                              &page, &ExitPage::ExitGameLink);
    // Created without a sprite; the hub receives this image as ExitAdImage below, so the picture
    // can be set later.
    engine::ui::Image& picture = w::image(world, promo.transform(), "ExitAdImage", nullptr, {{0, 0}, {980, 360}});
    picture.setPreserveAspect(true);
    // The picture lies over its button, so it is taken out of hit testing and presses reach the
    // button.
    picture.setRaycastTarget(false);
    pages::action(world, panel, "RateUs", "Rate Us", {{-300, -200}, {520, 100}}, palette::gold, &page,
                  &ExitPage::RateUs);
    pages::action(world, panel, "MoreGamesLink", "More Games", {{300, -200}, {520, 100}}, palette::blue, &page,
                  &ExitPage::MoreGamesLink);
    pages::action(world, panel, "No", "No", {{-300, -340}, {520, 120}}, palette::green, &page, &ExitPage::No, 52);
    pages::action(world, panel, "Yes", "Yes", {{300, -340}, {520, 120}}, palette::red, &page, &ExitPage::Yes, 52);
    hub.exitPopUp = Ref<engine::GameObject>(&popup);
    hub.ExitAdImage = Ref<engine::ui::Image>(&picture);
}

}  // namespace

void BuildBootPopups(engine::World& world, AdManager& hub) {
    BuildPromptPopups(world, hub);
    BuildGiftPopup(world, hub);
    buildPrivacyNotice(world, hub);
    buildExitPage(world, hub);
    BuildDailyRewards(world, hub);
    // BuildLanguagePopup is given no hub and returns its popup instead, so the hub's field is
    // filled here.
    hub.languageSelectionPopup = Ref<engine::GameObject>(&BuildLanguagePopup(world));
    // A new PermissionManager serves each call, so no state held in the object carries over to the
    // next request.
    hub.collaborators.TryAskRequest = [] { PermissionManager().TryAskRequest(); };
    hub.collaborators.shareMe = [] { ShareApp::shareMe(); };
}

}  // namespace tandem
