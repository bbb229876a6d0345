#pragma once
// The remote configuration reader: at every start it downloads the promotion document, then the
// main document, and keeps their switches, level lists, texts and orders for the whole run
// (nothing is stored on the device). It lives in the boot scene, kept across scenes, and is
// reached through `instance`. Every value starts absent (strings, lists) or 0 (switches) and
// stays so when a download fails; reading stops at the first bad value and keeps what came
// before. Addresses read from the documents are fetched or opened only when https or http.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "tandem/services/ServiceSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui

namespace tandem {

class AdManager;

class XMLReader : public engine::Component {
public:
    /// State of one download.
    enum class Download { NotStarted, Running, Finished, Failed };

    // ---- Fields, in the order the configuration gives them ----
    /// Address of the main document (a build setting).
    std::string XMLLink;
    /// Address of the promotion document, built from the account, category and orientation.
    std::string menuAdXMLLink;
    std::optional<std::string> RateLevelNum;
    std::optional<std::string> RateDescriptionText;
    std::optional<std::string> ShareLevelNum;
    std::optional<std::string> ShareDescriptionText;
    std::optional<std::string> MenuAdImageUrl, MenuAdImageLink;
    /// The exit page's picture and the address its promotion button opens.
    std::optional<std::string> ExitAdImageUrl;
    std::optional<std::string> ExitAdImageLink;
    std::optional<std::string> showAdFromIndex;
    /// The more-games popup's two pictures and the addresses its buttons open.
    std::optional<std::string> MoreGamesImgUrl1, MoreGamesImgUrl2;
    std::optional<std::string> MoreGamesImgLink1, MoreGamesImgLink2;
    std::optional<std::string> moreGamesIconUrl_1, moreGamesIconLink_1, moreGamesIconUrl_2, moreGamesIconLink_2;
    std::optional<std::string> AdsOrderValue, RewardedAdsOrderValue, internalAdsOrderValue;
    /// Which publisher logo SetCompanyLogo shows (a build setting).
    bool isPelluvoGames = false;
    std::int32_t AdsActive = 0, MenuAdActive = 0, moreGamesIconsActive = 0, internalAdsActive = 0, bannerAdsActive = 0,
                 AppOpenAdActive = 0, ExitAdActive = 0;
    std::optional<std::vector<float>> RateData, ShareData;
    std::optional<std::vector<float>> adsOrderData;
    /// The rewarded-video network order.
    std::optional<std::vector<float>> rewardedAdsOrderData;
    std::optional<std::vector<std::int32_t>> internalAdsOrderData;
    /// The main and the promotion document downloads.
    Download www = Download::NotStarted, wwwMenuAdXml = Download::NotStarted;
    /// Where SetCompanyLogo puts the publisher logo, and the two logos.
    engine::Ref<engine::ui::Image> CompanyLogo;
    std::shared_ptr<const engine::ui::Sprite> firstPublisherLogo, secondPublisherLogo;

    /// The hub, found when the reader starts.
    engine::Ref<AdManager> admanager;
    /// The main document's "adDelay" (also written into the hub).
    std::int32_t adDelay = 0;
    /// The pictures downloaded so far (null until a download succeeds); each is also put into
    /// the hub's image slot of the same name.
    std::shared_ptr<engine::ui::Sprite> ExitAdImage, MoreGamesImg1, MoreGamesImg2;
    bool ExitAdImagePreserveAspect = false;

    // ---- Download limits ----
    /// Seconds a download may take (documents and pictures).
    double timeLimitSeconds = 15.0;
    std::size_t documentSizeLimit = 256 * 1024;
    std::size_t pictureSizeLimit = 4 * 1024 * 1024;
    /// The build settings the promotion address is made from.
    ServiceSettings settings;

    static inline engine::InstanceSlot<XMLReader> instance;
    /// Raised when the boot sequence is ready for the menu scene.
    static inline engine::Event<> OnCheckForMenuScene;

    /// Downloads the promotion document, reads it, then goes on to the main document.
    void DownloadMenuAdXmlFromServer();
    /// Downloads and reads the main document.
    void DownloadXmlFromServer();
    /// Reads the promotion document; false when reading stopped early.
    bool GetMenuAdData(const std::string& document);
    /// Reads the main document; false when reading stopped early.
    bool GetXmlData(const std::string& document);
    /// Downloads a picture into ExitAdImage (centre pivot, 100 pixels per unit, aspect kept).
    void DownLoadExitAdImg(const std::string& address);
    /// Download pictures into MoreGamesImg1 / MoreGamesImg2 (lower-left pivot).
    void downLoad_MoreGames1_Img(const std::string& address);
    void downLoad_MoreGames2_Img(const std::string& address);
    /// Listener of OnCheckForMenuScene: asks the hub for the menu scene.
    void CheckForMenuScene();
    /// The rate and share turns of a level: when the network is up and the level is among the
    /// first three numbers of RateData (ShareData), the hub's rate (share) prompt opens 1 s later.
    void CheckRateSharePopUp(int levelNumber);
    /// Puts the publisher logo on CompanyLogo (700x300 for the first publisher, else 700x400).
    void SetCompanyLogo();
    /// Opens an address read from a document (ExitAdImageLink, MoreGamesImgLink1...) when it is
    /// https or http; anything else is refused and logged. False when nothing was opened.
    static bool OpenDocumentLink(const std::optional<std::string>& link);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    void picture(const std::string& address, std::shared_ptr<engine::ui::Sprite> XMLReader::*slot,
                 engine::Ref<engine::ui::Image> AdManager::*hubSlot, float pivot, const char* name);

    engine::Event<>::Id menuListener_ = 0;
};

}  // namespace tandem
