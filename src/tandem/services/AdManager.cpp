/*
 * Coordinates the game's services from boot onwards: it shows and hides the popups, opens the menu
 * scene, reports page visits and handles store links. Boot starts in awake, which resets the
 * popups and begins the daily reward check; requests for the menu pass through OpenMenuScene and a
 * delay before the scene loads. Stored flags decide whether the privacy, rate and share prompts
 * may appear. The exit page also stops game time, so it must be hidden through HideExitPopUp to
 * set time going again.
 */
#include "tandem/services/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/Permissions.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "tandem/services/AnalyticsController.h"
#include "tandem/services/MobileAdsScript.h"
#include "tandem/services/StoreLinks.h"
#include "tandem/services/ToastMessage.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"
#include "tandem/state/StoredFlag.h"

#include <spdlog/spdlog.h>

#include <array>

namespace tandem {

namespace {

constexpr double kMenuDelaySeconds = 3.0;

void setShown(const engine::Ref<engine::GameObject>& popup, bool shown) {
    if (engine::GameObject* o = popup.get()) o->setActive(shown);
}

}  // namespace

AdManager::AdManager() = default;
AdManager::~AdManager() {
    // A world torn down without hooks (the program ending) must not leave this hub listening.
    if (dailyListener_) ShowDailyRewardsPopup.unsubscribe(dailyListener_);
}

// The order matters throughout: the instance is set first so that code called from here can find
// the hub, and the daily reward check comes last because it may raise events at once.
void AdManager::awake() {
    instance.set(this);
    mobileAdsScript = std::make_unique<MobileAdsScript>(std::string(), rewardedAdUnitId, std::string());
    if (collaborators.TryAskRequest) collaborators.TryAskRequest();
    // Has to precede the lines that show the notice and the loading page, since it hides both.
    CloseAllPopUps();
    if (!StoredFlags::firstTime.get()) setShown(privacyPopup, true);
    // Worked out once here, then used by RateApp and by the share text.
    gameLink = StoreDetailsLink(settings, engine::Device::packageIdentifier());
    setShown(loadingPage, true);
    // Subscribed before the daily rewards are initialised, so a popup event raised during that
    // call is not missed.
    dailyListener_ =
        ShowDailyRewardsPopup.subscribe([this](engine::GameObject* dialog) { OpenDailyRewardsPopup(dialog); });
    // The daily check raises OnCheckForMenuScene when no reward is due; without daily rewards
    // none ever is.
    if (collaborators.InitializeDailyRewards)
        collaborators.InitializeDailyRewards(dailyRewardsPopup.get(), dailyRewardsConfig);
    else XMLReader::OnCheckForMenuScene.raise();
}

void AdManager::start() {
    engine::Device::setScreenNeverSleeps(true);
    MobileAdsScript::InitializeSdk();
    gameName = engine::Device::productName();
    SetDefaultShareFlags();
}

// The language listener follows the enabled state, while the daily rewards listener lasts from
// awake to onDestroy.
void AdManager::onEnable() { RegisterLanguageSelectionPopupListners(); }
void AdManager::onDisable() { UnRegisterLanguageSelectionPopupListners(); }

void AdManager::onDestroy() {
    if (dailyListener_) ShowDailyRewardsPopup.unsubscribe(dailyListener_);
    // Zero marks the listener as gone, which keeps the destructor from unsubscribing it a second
    // time.
    dailyListener_ = 0;
    instance.clearIf(this);
}

void AdManager::update() {
    const engine::input::Input* input = engine::Engine::find<engine::input::Input>();
    if (!input || !input->backPressed()) return;
    // The platform's permission question holds the screen while it is asked: the back key is
    // its, not the game's.
    if (engine::Permissions::hasPresenter() && engine::Permissions::pending() > 0) return;
    const XMLReader* reader = XMLReader::instance.get();
    // With no configuration loaded, an ExitAdActive other than 1 or no connection, the back key
    // opens nothing here.
    if (!reader || reader->ExitAdActive != 1 || !InternetRechability()) return;
    ShowExitPopUp();
}

void AdManager::SetDefaultShareFlags() { GameEnumsData::SetDefaultShareFlags(); }

// ---- Boot ----

void AdManager::OpenMenuScene() {
    // Until the notice is accepted a request counts for nothing: the acceptance asks again, so
    // the menu follows it by the full 3 seconds, never sooner because an earlier request was
    // already waiting.
    if (!StoredFlags::firstTime.get()) return;
    // Every request gets its own timer; the first to fire loads the menu, the rest find it done.
    invoke("OpenMenuSceneWithDelay", kMenuDelaySeconds, [this] { OpenMenuSceneWithDelay(); });
}

void AdManager::OpenMenuSceneWithDelay() {
    // Checked again when the timer fires, as several may be pending. With requests at 0 s and 1 s,
    // the one firing at 3 s loads the menu and the one at 4 s returns here.
    if (!StoredFlags::firstTime.get() || firstSceneOpened) return;
    firstSceneOpened = true;
    setShown(loadingPage, false);
    if (engine::Engine* e = engine::Engine::current()) e->scenes().loadScene(1);
}

void AdManager::OpenDailyRewardsPopup(engine::GameObject* dialog) {
    // The hub's page is shown first, then the collaborator fills the dialog that came with the
    // event.
    setShown(dailyRewardsPopup, true);
    if (collaborators.InitializeDailyRewardsDialog)
        collaborators.InitializeDailyRewardsDialog(dialog, dailyRewardsConfig);
}

// The daily rewards and language popups are not in this list and stay as they are.
void AdManager::CloseAllPopUps() {
    for (auto* popup :
         {&loadingPage, &exitPopUp, &ratePopup, &sharePopup, &moreGamesPopup, &internalAdPopup, &privacyPopup})
        setShown(*popup, false);
    // Hiding the page alone would leave the time scale at 0; this call puts back the saved one.
    if (exitShown_) HideExitPopUp();
}

bool AdManager::InternetRechability() { return engine::Device::internetReachable(); }

void AdManager::GetGameCategory() {
    if (XMLReader* reader = XMLReader::instance.get()) MenuAdXmlLinkFor(settings, reader->menuAdXMLLink);
}

// ---- Pages ----

void AdManager::logPageEvent(int page, int levelNumber) {
    // Indexed by the page number, so the names must keep the order of myPage. There is no range
    // check here; RunActions makes it before calling.
    static constexpr std::array<const char*, 7> kNames = {"Menu",          "Upgrade",   "LevelSelection", "InGame",
                                                          "levelComplete", "levelFail", "PrelevelFail"};
    // Page 3 at level 5 is logged as the event "InGame_5" with the parameter "InGame".
    const std::string param = kNames[static_cast<std::size_t>(page)];
    if (AnalyticsController* analytics = AnalyticsController::instance.get())
        analytics->LogAnalyticsEvent(param + "_" + std::to_string(levelNumber), param, "");
}

void AdManager::RunActions(int page, int levelNumber) {
    // Rejects numbers outside the enum before they are cast or used as an index into the name
    // table.
    if (page < 0 || page > static_cast<int>(myPage::PrelevelFail)) return;
    const auto p = static_cast<myPage>(page);
    // Only the end of a level, won or lost, can bring up the rate or share prompt; the
    // configuration reader decides from the level number.
    if (p == myPage::levelComplete || p == myPage::levelFail)
        if (XMLReader* reader = XMLReader::instance.get()) reader->CheckRateSharePopUp(levelNumber);
    logPageEvent(page, levelNumber);
    if (p == myPage::menu) RequestRewardBasedVideo();
}

// ---- Prompts and links ----

void AdManager::ShowRatePopup() {
    // A stored 1, written by RateApp, silences the prompt for good. It also stays away offline,
    // where its store link would be of no use.
    if (GameEnumsData::isRadeDone() == 1 || !InternetRechability()) return;
    setShown(ratePopup, true);
}

void AdManager::ShowSharePopup() {
    if (GameEnumsData::isShareDone() == 1 || !InternetRechability()) return;
    setShown(sharePopup, true);
}

void AdManager::RateApp() {
    engine::Device::openURL(gameLink);
    GameEnumsData::setisRadeDone(1);
}

void AdManager::Share() {
    if (collaborators.shareMe) collaborators.shareMe();
    // From here on ShowSharePopup returns early, in later sessions too if the flag is kept in the
    // store.
    GameEnumsData::setisShareDone(1);
}

void AdManager::ShowMoreGames() {
    const XMLReader* reader = XMLReader::instance.get();
    // Needs the configuration to switch the icons on with exactly 1, and a connection.
    if (!reader || reader->moreGamesIconsActive != 1 || !InternetRechability()) return;
    const std::string link = StoreDeveloperLink(settings, account);
    if (!link.empty()) engine::Device::openURL(link);
}

void AdManager::ShowToast(const std::string& text) { ToastMessage::showToastOnUiThread(text); }

void AdManager::ShowLanguageSelectionPopup() { setShown(languageSelectionPopup, true); }

void AdManager::RegisterLanguageSelectionPopupListners() {
    // A non-zero handle means already subscribed, so registering twice still gives one popup call
    // per event.
    if (!languageListener_) languageListener_ = onLanguagePopupShow.subscribe([this] { ShowLanguageSelectionPopup(); });
}

void AdManager::UnRegisterLanguageSelectionPopupListners() {
    if (languageListener_) onLanguagePopupShow.unsubscribe(languageListener_);
    languageListener_ = 0;
}

void AdManager::ShowExitPopUp() {
    engine::GameObject* page = exitPopUp.get();
    if (!page) return;
    // The dummy picture fills the slot only while it is empty; a sprite already set is kept.
    if (engine::ui::Image* slot = ExitAdImage.get(); slot && !slot->sprite()) slot->setSprite(dummyExitAd);
    // Saved only on the first showing. If back is pressed again while the page is up, the scale is
    // already 0, and saving that would leave the game frozen after closing.
    if (!exitShown_) scaleBeforeExit_ = engine::Time::timeScale();
    exitShown_ = true;
    page->setActive(true);
    engine::Time::setTimeScale(0.0);
}

void AdManager::HideExitPopUp() {
    setShown(exitPopUp, false);
    // Without a matching ShowExitPopUp there is no saved scale to restore, so the current one is
    // left alone.
    if (!exitShown_) return;
    exitShown_ = false;
    // Back to what the page found: a level paused behind it stays paused.
    engine::Time::setTimeScale(scaleBeforeExit_);
}

}  // namespace tandem
