#pragma once
// The service hub: one long-lived component of the boot scene, kept across every scene load and
// reached through `instance`. It runs the boot sequence (permission request, privacy notice on
// the first run, loading page, daily check, then "MainMenu" once), owns the popups that sit above
// every scene, hears every page change through RunActions (one analytics event each, the rate and
// share turns, a video loaded ahead on the menu), answers the back key with the exit page, and
// offers toasts, rate, share, the more-games page and rewarded videos to the rest of the game.
//
// What it needs from the prompts, the privacy notice and the daily rewards is handed in by the
// boot scene as `Collaborators`, so the hub stays below those features.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/services/ServiceSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Sprite;
}  // namespace ui
}  // namespace engine

namespace tandem {

class MobileAdsScript;

/// Empty marker of the data assets the hub holds for the meta features (the daily reward
/// table); a feature casts it back to its own type.
class IConfig {
public:
    virtual ~IConfig() = default;
};

/// The pages that report themselves; callers pass the number.
enum class myPage {
    menu = 0,
    upgrade = 1,
    levelSelection = 2,
    inGame = 3,
    levelComplete = 4,
    levelFail = 5,
    PrelevelFail = 6
};

/// Publisher accounts of a build.
enum class accountEnum { pelluvogames = 0, drossetgames = 1, quibrantgames = 2 };
/// The game's store category (selects the promotion document).
enum class GameCategory { simulation = 0, action = 1, racing = 2, hyperCasual = 3, shooting = 4 };

class AdManager : public engine::Component {
public:
    /// Steps of other features the hub runs at their moment of the boot sequence and on request.
    struct Collaborators {
        /// Asks for the notification permission (creation step 3).
        std::function<void()> TryAskRequest;
        /// Runs the daily-login check (creation step 9) with `dailyRewardsPopup` and
        /// `dailyRewardsConfig`; it raises XMLReader::OnCheckForMenuScene when no reward is due.
        /// Unset: no reward is ever due, so the event is raised at once.
        std::function<void(engine::GameObject* dialog, const std::shared_ptr<IConfig>& config)> InitializeDailyRewards;
        /// Builds the shown daily-rewards dialog from the reward table (OpenDailyRewardsPopup).
        std::function<void(engine::GameObject* dialog, const std::shared_ptr<IConfig>& config)>
            InitializeDailyRewardsDialog;
        /// Sends the share text through the share sheet (Share).
        std::function<void()> shareMe;
    };

    // ---- Settings of the build ----
    ServiceSettings settings;
    int account = 0;
    int game_Category = 0;
    bool isPotrait = false;
    std::string rewardedAdUnitId;
    /// The store page of this game, built at creation.
    std::string gameLink;

    // ---- Popups owned by the hub (hidden at creation) ----
    engine::Ref<engine::GameObject> loadingPage, exitPopUp, ratePopup, sharePopup, moreGamesPopup, internalAdPopup,
        privacyPopup;
    engine::Ref<engine::GameObject> dailyRewardsPopup, languageSelectionPopup;
    /// The daily reward table the daily-rewards dialog is built from.
    std::shared_ptr<IConfig> dailyRewardsConfig;

    std::unique_ptr<MobileAdsScript> mobileAdsScript;

    /// The more-games pictures and the exit page's promotion picture; the configuration reader
    /// fills them when its downloads succeed.
    engine::Ref<engine::ui::Image> MoreGamesImg1, MoreGamesImg2, ExitAdImage;
    /// Shown in ExitAdImage until a downloaded picture is there.
    std::shared_ptr<const engine::ui::Sprite> dummyExitAd;

    bool firstSceneOpened = false;
    std::string gameName;
    /// The main document's "adDelay" (kept; nothing uses it).
    std::int32_t adDelay = 0;

    // ---- Rewarded videos ----
    /// A rewarded-video load has been asked for and no reward was paid since.
    bool rewardedAdRequested = false;
    /// The pending caller callback: true when the player earned the reward.
    std::function<void(bool)> RewardSuccessEvent;

    Collaborators collaborators;

    static inline engine::InstanceSlot<AdManager> instance;
    /// Raised by the daily check when a reward is due, with the dialog to show.
    static inline engine::Event<engine::GameObject*> ShowDailyRewardsPopup;
    /// Raised by the language button; the hub shows the language popup while it is enabled.
    engine::Event<> onLanguagePopupShow;

    AdManager();
    ~AdManager() override;

    // ---- Boot and pages ----
    void RunActions(int page, int levelNumber);
    /// Loads "MainMenu" 3 seconds later, once per run, and only once the notice was accepted.
    void OpenMenuScene();
    void OpenMenuSceneWithDelay();
    void OpenDailyRewardsPopup(engine::GameObject* dialog);
    void CloseAllPopUps();
    static bool InternetRechability();
    /// Sets the promotion document's address on the configuration reader.
    void GetGameCategory();

    // ---- Prompts and links ----
    void ShowRatePopup();
    void ShowSharePopup();
    void RateApp();
    void Share();
    void ShowMoreGames();
    void ShowToast(const std::string& text);
    void ShowLanguageSelectionPopup();
    void RegisterLanguageSelectionPopupListners();
    void UnRegisterLanguageSelectionPopupListners();
    /// Shows the exit page (the back key's answer); hiding it restores the time scale it found.
    void ShowExitPopUp();
    void HideExitPopUp();

    // ---- Rewarded videos ----
    void ShowRewardVideoWithCallback(std::function<void(bool)> callback);
    void ShowRewardedVideo();
    void RequestRewardBasedVideo();
    void Priority_MobileAds_Reward();
    void Priority_SecondNetwork_Reward();
    void RewardSuccess();
    void VideoWatchedSuccessfully(bool isRewarded);
    void VideoSuccessEvent();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void SetDefaultShareFlags();
    static void logPageEvent(int page, int levelNumber);

    engine::Event<>::Id languageListener_ = 0;
    engine::Event<engine::GameObject*>::Id dailyListener_ = 0;
    /// The time scale found when the exit page opened; restored when it closes.
    double scaleBeforeExit_ = 1.0;
    bool exitShown_ = false;
};

}  // namespace tandem
