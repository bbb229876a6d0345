#include "tandem/services/BootScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Icons.h"
#include "tandem/frontend/Pages.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/AnalyticsController.h"
#include "tandem/services/InternalAdHandler.h"
#include "tandem/services/PromotionCards.h"
#include "tandem/services/PromotionPopups.h"
#include "tandem/services/XMLReader.h"

namespace tandem {

namespace w = engine::ui::widgets;

namespace {
// Popups above the scenes' own canvases; the loading page lowest, the privacy notice above it.
constexpr int kLoadingOrder = 100;
constexpr int kPromotionOrder = 105;

// A canvas kept across scenes that holds one promotion popup; the popup itself is what the hub
// shows and hides.
engine::Transform& promotionCanvas(engine::World& world, const char* name) {
    engine::GameObject& o = w::canvas(world, name, kPromotionOrder).gameObject();
    o.setKeepAcrossScenes(true);
    return o.transform();
}
}  // namespace

void BuildLoadingPage(engine::World& world, AdManager& hub) {
    engine::GameObject& page = pages::popup(world, "loadingPage", kLoadingOrder, false);
    auto& backdrop = page.addComponent<engine::ui::Image>();
    backdrop.setColor({0.05f, 0.07f, 0.12f, 1.0f});
    engine::Transform& root = page.transform();
    // The product's name is the same in every language.
    w::text(world, root, "title", "", {{0, 140}, {1400, 200}}, 150, palette::gold)
        .setText(engine::Device::productName());
    w::text(world, root, "subtitle", "Two cars. One chain. Drive together.", {{0, 10}, {1400, 80}}, 48);
    w::panel(world, root, "bar", {{0, -160}, {800, 28}}, palette::idle, 14);
    w::text(world, root, "loadingTxt", "Loading...", {{0, -230}, {800, 80}}, 50);
    hub.loadingPage = engine::Ref<engine::GameObject>(&page);
}

AdManager& BuildServiceHub(engine::World& world) {
    const ServiceSettings settings = ServiceSettings::FromBuildSettings();

    // The configuration reader comes first and lives for the whole run.
    engine::GameObject& readerObject = world.createObject("XMLReader");
    readerObject.setKeepAcrossScenes(true);
    XMLReader& reader = readerObject.addComponent<XMLReader>();
    reader.settings = settings;
    reader.XMLLink = settings.XMLLink;
    reader.isPelluvoGames = settings.isPelluvoGames;

    AddAnalyticsController(world);

    engine::GameObject& hubObject = world.createObject("AdManager");
    hubObject.setKeepAcrossScenes(true);
    AdManager& hub = hubObject.addComponent<AdManager>();
    hub.settings = settings;
    hub.account = settings.account;
    hub.game_Category = settings.game_Category;
    hub.isPotrait = settings.isPotrait;
    hub.rewardedAdUnitId = settings.rewardedAdUnitId;
    // Until the promotion picture arrives the exit page shows one of our own game cards.
    hub.dummyExitAd = PromotionCards().front().picture;

    BuildLoadingPage(world, hub);
    const MoreGamesPopupParts more = BuildMoreGamesPopup(world, promotionCanvas(world, "moreGamesPopup"));
    hub.moreGamesPopup = engine::Ref<engine::GameObject>(more.popup);
    hub.MoreGamesImg1 = engine::Ref<engine::ui::Image>(more.MoreGamesImg1);
    hub.MoreGamesImg2 = engine::Ref<engine::ui::Image>(more.MoreGamesImg2);
    InternalAdHandler& internal = BuildInternalAdPopup(world, promotionCanvas(world, "internalAdPopup"), settings);
    hub.internalAdPopup = engine::Ref<engine::GameObject>(&internal.gameObject());
    return hub;
}

}  // namespace tandem
