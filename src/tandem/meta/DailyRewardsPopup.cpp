/*
 * Builds the daily-rewards popup in code and ties it to the hub. BuildDailyRewards makes the
 * canvas and its panel, an empty row, one hidden card template and a hidden cover for the moment
 * after a claim, and stores a Ref in the dialog or the card for each part that is filled in later.
 * Which card is due isn't decided here: the hub gets the popup, the table and two callbacks, and
 * that work starts when it runs them. The table is looked up once, so it has to be loaded before
 * the build.
 */
#include "tandem/meta/DailyRewardsPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/LayoutGroup.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/ScaleUI.h"
#include "tandem/meta/DailyLoginRewardsController.h"
#include "tandem/meta/DailyLoginRewardsDialog.h"
#include "tandem/meta/DailyRewardsConfig.h"
#include "tandem/meta/DayItem.h"
#include "tandem/services/AdManager.h"

namespace tandem {

namespace w = engine::ui::widgets;
namespace icons = engine::ui::icons;
using engine::Ref;

namespace {

// Over the loading page (100) and the prompts (105), under the privacy notice (110): on the
// first run the notice is answered first.
constexpr int kDailyOrder = 107;
// The reward-collected panel's heading (the words of the popup in one place).
constexpr const char* kCollectedHeading = "Reward Collected!";

// The card sizes and the panel width depend on each other: seven cards with six gaps take 7 * 224
// + 6 * 16 = 1664 units, within the row's 1760 - 60 = 1700, while eight would take 1904.
constexpr glm::vec2 kPanelSize{1760, 820};
constexpr glm::vec2 kCardSize{224, 470};
constexpr float kCardGap = 16.0f;
constexpr glm::vec4 kCardColour{0.16f, 0.20f, 0.30f, 1.0f};
constexpr glm::vec4 kDateColour{0.70f, 0.75f, 0.85f, 1.0f};

// Returns the text it was given, so a label can be built, marked and stored in a Ref within one
// expression.
engine::ui::Text& traced(engine::ui::Text& t) {
    t.setTraced(true);
    return t;
}

// The card template: glow frame, card face, day, icon, coins, the claim button with its
// caption, and the tick. Inactive; the dialog copies it into the row.
engine::GameObject& buildCardTemplate(engine::World& world, engine::Transform& under) {
    engine::GameObject& card = w::rect(world, under, "dayItem", {{0, 0}, kCardSize}).gameObject();
    DayItem& item = card.addComponent<DayItem>();

    // Created before the face so that the face lies over it: being 20 units larger both ways, it
    // shows as a rim of 10 units on each side.
    engine::ui::Image& glow = w::image(world, card.transform(), "glowObj", icons::roundedRect(48, 10),
                                       {{0, 0}, kCardSize + glm::vec2(20)}, palette::gold);
    glow.setPreserveAspect(false);
    glow.setType(engine::ui::Image::Type::Sliced);
    glow.setSliceScale(0.5f);
    glow.setRaycastTarget(false);
    item.glowObj = Ref<engine::GameObject>(&glow.gameObject());

    w::panel(world, card.transform(), "face", {{0, 0}, kCardSize}, kCardColour, 24).setRaycastTarget(false);
    engine::ui::Text& day =
        w::text(world, card.transform(), "dayText", "", {{0, -18}, {210, 56}, {0.5f, 1}}, 42, palette::gold);
    day.setBold(true);
    item.dayText = Ref<engine::ui::Text>(&traced(day));
    // Has no picture yet; DayItem::Initialize sets the entry's icon on it.
    engine::ui::Image& icon = w::image(world, card.transform(), "iconImg", nullptr, {{0, 45}, {140, 140}});
    icon.setRaycastTarget(false);
    item.iconImg = Ref<engine::ui::Image>(&icon);
    item.rewardsText =
        Ref<engine::ui::Text>(&traced(w::text(world, card.transform(), "rewardsText", "", {{0, -70}, {214, 50}}, 36)));

    // Image and Button share one object because DayItem::Initialize looks for the state picture's
    // Image on the button's own object. With the face moved to a child, that lookup would miss it
    // and the picture would never be set.
    engine::ui::Image& face = w::rect(world, card.transform(), "claimButton", {{0, 22}, {208, 84}, {0.5f, 0}})
                                  .gameObject()
                                  .addComponent<engine::ui::Image>();
    face.setType(engine::ui::Image::Type::Sliced);
    face.setSliceScale(0.5f);
    engine::ui::Button& button = face.gameObject().addComponent<engine::ui::Button>();
    button.setTargetGraphic(&face);
    engine::ui::Text& caption = w::text(world, face.transform(), "claimText", "", {{0, 0}, {206, 80}}, 27);
    caption.setBold(true);
    item.claimText = Ref<engine::ui::Text>(&traced(caption));
    item.claimButton = Ref<engine::ui::Button>(&button);

    engine::ui::Image& tick =
        w::image(world, card.transform(), "tickObj", icons::check(128), {{-10, -84}, {64, 64}, {1, 1}}, palette::green);
    tick.setRaycastTarget(false);
    item.tickObj = Ref<engine::GameObject>(&tick.gameObject());

    // DayItem::Initialize touches neither glow nor tick, so a copied card starts with both hidden
    // and the code that fills the row has to switch on the one its state calls for.
    glow.gameObject().setActive(false);
    tick.gameObject().setActive(false);
    card.setActive(false);
    return card;
}

// Covers the cards once a card is claimed, so they take no more presses.
engine::GameObject& buildRewardCollected(engine::World& world, engine::Transform& panel,
                                         DailyLoginRewardsDialog& dialog) {
    // Alpha is forced to 1 whatever palette::panel carries, so the cards can't be seen through the
    // cover.
    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& cover = w::panel(world, panel, "rewardCollectedObj", {{0, 0}, kPanelSize}, opaque, 36);
    engine::ui::Text& heading =
        w::text(world, cover.transform(), "heading", kCollectedHeading, {{0, 170}, {1400, 100}}, 76, palette::gold);
    heading.setBold(true);
    engine::ui::Image& coin = w::image(world, cover.transform(), "coin", icons::coin(256), {{0, 0}, {200, 200}});
    coin.setRaycastTarget(false);
    engine::ui::Text& amount = w::text(world, cover.transform(), "coisText", "", {{0, -170}, {1000, 90}}, 66);
    amount.setBold(true);
    dialog.coisText = Ref<engine::ui::Text>(&traced(amount));
    // Heading, coin and amount pop in one after another, on real time like the close.
    ScaleUI& pop = cover.gameObject().addComponent<ScaleUI>();
    // The list order is the order of appearance, so it follows the layout from top to bottom.
    pop.buttons = {Ref<engine::GameObject>(&heading.gameObject()), Ref<engine::GameObject>(&coin.gameObject()),
                   Ref<engine::GameObject>(&amount.gameObject())};
    pop.time_ = 0.35f;
    pop.delay = 0.0f;
    pop.buttonQueDelay = 0.12f;
    cover.gameObject().setActive(false);
    return cover.gameObject();
}

}  // namespace

void BuildDailyRewards(engine::World& world, AdManager& hub) {
    const std::shared_ptr<DailyRewardsConfig>& table = DailyRewardsConfig::shared();
    // Leaves before anything is created, so the hub's popup, table and callbacks stay as they
    // were.
    if (!table) return;

    engine::GameObject& popup = pages::popup(world, "dailyRewardsPopup", kDailyOrder);
    DailyLoginRewardsDialog& dialog = popup.addComponent<DailyLoginRewardsDialog>();
    const glm::vec4 opaque(glm::vec3(palette::panel), 1.0f);
    engine::ui::Image& panel = w::panel(world, popup.transform(), "panel", {{0, 0}, kPanelSize}, opaque, 36);
    engine::Transform& p = panel.transform();

    // The headings are the table's; the dialog sets them again each time it is built.
    engine::ui::Text& title =
        w::text(world, p, "title", table->title, {{0, -36}, {1600, 96}, {0.5f, 1}}, 70, palette::gold);
    title.setBold(true);
    dialog.title = Ref<engine::ui::Text>(&traced(title));
    dialog.description = Ref<engine::ui::Text>(
        &traced(w::text(world, p, "description", table->description, {{0, -134}, {1600, 60}, {0.5f, 1}}, 40)));
    // The three lines stack by offset plus height: the title ends at 36 + 96 = 132, the
    // description runs from 134 to 194, and the date begins there. Changing one height means
    // moving the lines below it.
    dialog.presentDayText = Ref<engine::ui::Text>(
        &traced(w::text(world, p, "presentDay", "", {{0, -194}, {1600, 44}, {0.5f, 1}}, 30, kDateColour)));

    // Holds nothing but the copied cards; the template hangs under the panel instead, so the
    // layout never has to place it. The height leaves 15 units above and below a card.
    engine::GameObject& row =
        w::rect(world, p, "parent", {{0, -95}, {kPanelSize.x - 60, kCardSize.y + 30}}).gameObject();
    auto& layout = row.addComponent<engine::ui::LayoutGroup>();
    layout.kind = engine::ui::LayoutGroup::Kind::Horizontal;
    layout.spacing = glm::vec2(kCardGap);
    dialog.parent = Ref<engine::GameObject>(&row);
    dialog.dayItemTemplate = Ref<engine::GameObject>(&buildCardTemplate(world, p));
    // Has to come after the row: as the panel's last child the cover is drawn over the cards.
    dialog.rewardCollectedObj = Ref<engine::GameObject>(&buildRewardCollected(world, p, dialog));

    hub.dailyRewardsPopup = Ref<engine::GameObject>(&popup);
    hub.dailyRewardsConfig = table;
    // The controller lives as long as the hub's steps that hold it.
    auto controller = std::make_shared<DailyLoginRewardsController>();
    // The callback captures the shared_ptr by value, so the controller outlives this function and
    // is released with the last copy of the callback.
    hub.collaborators.InitializeDailyRewards = [controller](engine::GameObject* dialogObject,
                                                            const std::shared_ptr<IConfig>& config) {
        controller->Initialize(dialogObject, config);
    };
    hub.collaborators.InitializeDailyRewardsDialog = [](engine::GameObject* dialogObject,
                                                        const std::shared_ptr<IConfig>& config) {
        // Looks the dialog up on the object passed in rather than capturing a reference to it, so
        // a null object or one without the component simply does nothing.
        DailyLoginRewardsDialog* d = dialogObject ? dialogObject->getComponent<DailyLoginRewardsDialog>() : nullptr;
        // The hub passes the table as a plain IConfig. The cast gives the dialog its own type
        // back, or a null pointer if some other config was passed.
        if (d) d->Initialize(std::dynamic_pointer_cast<DailyRewardsConfig>(config));
    };
}

}  // namespace tandem
