/*
 * Starting the reader fetches the promotion document, then the main one whatever became of the
 * first. Each is walked by a table whose rows name an attribute and the field it fills, and some
 * rows also set off picture downloads or pass a value to the hub. Table order is part of the
 * behaviour: a missing or bad value ends that document's walk, and the rows below it keep what
 * they had. Download callbacks hold a Ref to the reader and look it up again when the answer
 * comes, as the reader may be gone by then.
 */
#include "tandem/services/XMLReader.h"

#include "engine/core/Trace.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/web/WebClient.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/ValueSyntax.h"

#include <spdlog/spdlog.h>
#include <pugixml.hpp>

#include <utility>

namespace tandem {

namespace {

using Text = std::optional<std::string> XMLReader::*;

void traceConfig(const char* field, nlohmann::json value) {
    engine::Trace::emit("config", {{"field", field}, {"value", std::move(value)}});
}

void traceFetch(const engine::web::Response& r) {
    nlohmann::json fields = {{"address", r.address}, {"ok", r.ok}};
    if (!r.ok) fields["error"] = r.error;
    engine::Trace::emit("fetch", std::move(fields));
}

// Starts a GET; without a web client (a test world, a stripped-down program) it fails at once
// the same way an unreachable host does.
void fetch(const std::string& address, engine::web::Origin origin, double seconds, std::size_t size,
           std::function<void(const engine::web::Response&)> done) {
    // The origin says where the address came from, not what is being fetched: the two XML
    // documents use Settings because their addresses come from the build, and pictures use
    // Document because theirs were read from a document. The kind follows from that, text for the
    // former and bytes for the latter.
    engine::web::Request request;
    request.address = address;
    request.origin = origin;
    request.kind = origin == engine::web::Origin::Document ? engine::web::Kind::Bytes : engine::web::Kind::Text;
    request.timeLimitSeconds = seconds;
    request.sizeLimit = size;
    if (engine::web::WebClient* client = engine::web::WebClient::find()) {
        client->get(std::move(request), std::move(done));
        return;
    }
    engine::web::Response r;
    r.address = address;
    r.error = "no web client";
    // Here the callback runs before fetch returns, so callers must have their state in place
    // before they call. Without a client the whole chain of both documents runs inside start().
    done(r);
}

// A PNG names its size in its first 24 bytes: refuse a huge one before decoding it into memory.
bool pictureTooLarge(const std::string& bytes) {
    // At four bytes a pixel, the largest picture let through takes 4096 x 4096 x 4 bytes, or 64
    // MiB, once decoded. The download's own size limit cannot bound this, since it counts
    // compressed bytes.
    constexpr int kMaxSide = 4096;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Data that is too short or is not a PNG is not judged here; it goes on to the decoder, whose
    // null result the caller handles.
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0) return false;
    // PNG stores numbers with the high byte first. Each char goes through unsigned char because a
    // negative one would spread its sign over the higher bits. Bytes 00 00 10 00 make 4096 and
    // pass; 00 00 10 01 make 4097 and are refused.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned long>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + 3]));
    };
    // The width is at offset 16 and the height at offset 20, so the last byte read is number 23,
    // which the 24-byte test above covers.
    return be32(16) > kMaxSide || be32(20) > kMaxSide;
}

// The promotion document: each value an attribute of a child of "MenuAdXML", read as text.
struct PromotionValue {
    const char* path;
    const char* attribute;
    Text field;
    const char* name;
};
// Within each group the picture's address must stay above its link. GetMenuAdData starts a
// download when it reaches the link row and by then uses the address without testing it.
constexpr PromotionValue kPromotion[] = {
    {"MenuAdXML/MenuAd", "MenuAdImageurl", &XMLReader::MenuAdImageUrl, "MenuAdImageUrl"},
    {"MenuAdXML/MenuAd", "MenuAdImgLink", &XMLReader::MenuAdImageLink, "MenuAdImageLink"},
    {"MenuAdXML/ExitAd", "ExitAdImgUrl", &XMLReader::ExitAdImageUrl, "ExitAdImageUrl"},
    {"MenuAdXML/ExitAd", "ExitAdImgLink", &XMLReader::ExitAdImageLink, "ExitAdImageLink"},
    {"MenuAdXML/MoreGames", "MoreGamesImageUrl1", &XMLReader::MoreGamesImgUrl1, "MoreGamesImgUrl1"},
    {"MenuAdXML/MoreGames", "MoreGamesImageUrl2", &XMLReader::MoreGamesImgUrl2, "MoreGamesImgUrl2"},
    {"MenuAdXML/MoreGames", "MoreGamesImageLink1", &XMLReader::MoreGamesImgLink1, "MoreGamesImgLink1"},
    {"MenuAdXML/MoreGames", "MoreGamesImageLink2", &XMLReader::MoreGamesImgLink2, "MoreGamesImgLink2"},
    {"MenuAdXML/MoreGamesIcon_1", "MoreGamesIcon_1_Url", &XMLReader::moreGamesIconUrl_1, "moreGamesIconUrl_1"},
    {"MenuAdXML/MoreGamesIcon_1", "MoreGamesIcon_1_Link", &XMLReader::moreGamesIconLink_1, "moreGamesIconLink_1"},
    {"MenuAdXML/MoreGamesIcon_2", "MoreGamesIcon_2_Url", &XMLReader::moreGamesIconUrl_2, "moreGamesIconUrl_2"},
    {"MenuAdXML/MoreGamesIcon_2", "MoreGamesIcon_2_Link", &XMLReader::moreGamesIconLink_2, "moreGamesIconLink_2"},
};

// The main document: each value parsed by its kind and stored at once.
enum class Syntax { Int, NumberList, IntList, Text };
// One row of the main table; syntax decides which member pointers are used. Int needs number, Text
// needs text, and the list kinds need text for the raw value, listName for the trace, and numbers
// or integers for the parsed list. A pointer left null for the row's kind would be dereferenced in
// GetXmlData.
struct MainValue {
    const char* path;
    const char* attribute;
    Syntax syntax;
    const char* name;
    std::int32_t XMLReader::*number = nullptr;
    Text text = nullptr;
    std::optional<std::vector<float>> XMLReader::*numbers = nullptr;
    const char* listName = nullptr;
    std::optional<std::vector<std::int32_t>> XMLReader::*integers = nullptr;
};
// The eight integer switches come first, so a bad RateLevelNum leaves them set while the orders,
// share values and texts below it are not reached.
const MainValue kMain[] = {
    {"PelluvoGames/AdId_Details", "MenuAdActive", Syntax::Int, "MenuAdActive", &XMLReader::MenuAdActive},
    {"PelluvoGames/AdId_Details", "ExitAdActive", Syntax::Int, "ExitAdActive", &XMLReader::ExitAdActive},
    {"PelluvoGames/AdId_Details", "AdsActive", Syntax::Int, "AdsActive", &XMLReader::AdsActive},
    {"PelluvoGames/AdId_Details", "AppOpenAdActive", Syntax::Int, "AppOpenAdActive", &XMLReader::AppOpenAdActive},
    {"PelluvoGames/AdId_Details", "BannerAdsActive", Syntax::Int, "bannerAdsActive", &XMLReader::bannerAdsActive},
    {"PelluvoGames/AdId_Details", "adDelay", Syntax::Int, "adDelay", &XMLReader::adDelay},
    {"PelluvoGames/AdId_Details", "MoreGameIconsActive", Syntax::Int, "moreGamesIconsActive",
     &XMLReader::moreGamesIconsActive},
    {"PelluvoGames/AdId_Details", "internalAdsActive", Syntax::Int, "internalAdsActive", &XMLReader::internalAdsActive},
    {"PelluvoGames/RateUs", "RateLevelNum", Syntax::NumberList, "RateLevelNum", nullptr, &XMLReader::RateLevelNum,
     &XMLReader::RateData, "RateData"},
    {"PelluvoGames/RateUs", "RateDescription", Syntax::Text, "RateDescriptionText", nullptr,
     &XMLReader::RateDescriptionText},
    {"PelluvoGames/AdsOrder", "AdsOrderValue", Syntax::NumberList, "AdsOrderValue", nullptr, &XMLReader::AdsOrderValue,
     &XMLReader::adsOrderData, "adsOrderData"},
    {"PelluvoGames/RewardedAdsOrder", "RewardedAdsOrderValue", Syntax::NumberList, "RewardedAdsOrderValue", nullptr,
     &XMLReader::RewardedAdsOrderValue, &XMLReader::rewardedAdsOrderData, "rewardedAdsOrderData"},
    {"PelluvoGames/InternalAdsOrder", "InternalAdsOrderValue", Syntax::IntList, "internalAdsOrderValue", nullptr,
     &XMLReader::internalAdsOrderValue, nullptr, "internalAdsOrderData", &XMLReader::internalAdsOrderData},
    {"PelluvoGames/ShareUs", "ShareLevelNum", Syntax::NumberList, "ShareLevelNum", nullptr, &XMLReader::ShareLevelNum,
     &XMLReader::ShareData, "ShareData"},
    {"PelluvoGames/ShareUs", "ShareDescription", Syntax::Text, "ShareDescriptionText", nullptr,
     &XMLReader::ShareDescriptionText},
    {"PelluvoGames/ShowAdFrom", "showAdFromIndex", Syntax::Text, "showAdFromIndex", nullptr,
     &XMLReader::showAdFromIndex},
};

// The attribute at path/attribute, or nothing (with the reason logged) when either is missing.
std::optional<std::string> attributeAt(const pugi::xml_document& doc, const char* path, const char* attribute,
                                       const char* document) {
    // The path starts at the document node, so its first part is the root element. Where several
    // elements share a name, the first one is taken.
    const pugi::xml_node node = doc.first_element_by_path(path);
    if (!node) {
        spdlog::error("config: {} has no element {}; reading stops there", document, path);
        return std::nullopt;
    }
    const pugi::xml_attribute attr = node.attribute(attribute);
    // An attribute that is present but empty counts as found. It is stored as an empty text, while
    // for a number or a list it fails later in the parser.
    if (!attr) {
        spdlog::error("config: {} has no attribute {} on {}; reading stops there", document, attribute, path);
        return std::nullopt;
    }
    // Copied into a string because the characters belong to the XML document, which is a local of
    // the calling method.
    return std::string(attr.value());
}

bool parse(pugi::xml_document& doc, const std::string& text, const char* document) {
    // Entities and DOCTYPEs are not expanded by pugixml: nothing in a document can pull more in.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) spdlog::error("config: {} is not XML ({} at byte {})", document, result.description(), result.offset);
    return static_cast<bool>(result);
}

template <class T>
nlohmann::json listJson(const std::vector<T>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& v : list) out.push_back(v);
    return out;
}

}  // namespace

void XMLReader::awake() {
    instance.set(this);
    if (XMLLink.empty())
        spdlog::error("config: the main configuration document's address (XMLLink) has not been given");
}

void XMLReader::onEnable() {
    // An id of 0 means not subscribed, so enabling twice does not add a second listener. The
    // listener captures this, so it must be removed in onDisable before the reader goes away.
    if (!menuListener_) menuListener_ = OnCheckForMenuScene.subscribe([this] { CheckForMenuScene(); });
}

void XMLReader::onDisable() {
    if (menuListener_) OnCheckForMenuScene.unsubscribe(menuListener_);
    menuListener_ = 0;
}

void XMLReader::onDestroy() { instance.clearIf(this); }

void XMLReader::start() {
    // The hub has to be looked up before the download begins, because the next call asks it for
    // the promotion address.
    admanager = engine::Ref<AdManager>(AdManager::instance.get());
    DownloadMenuAdXmlFromServer();
}

void XMLReader::DownloadMenuAdXmlFromServer() {
    // The hub's GetGameCategory sets the address; a reader on its own (tests) does it itself.
    if (AdManager* hub = admanager.get()) hub->GetGameCategory();
    else MenuAdXmlLinkFor(settings, menuAdXMLLink);
    // Set before fetch, not after: a callback that runs at once would otherwise have its Finished
    // or Failed overwritten by Running.
    wwwMenuAdXml = Download::Running;
    engine::Ref<XMLReader> self(this);
    fetch(menuAdXMLLink, engine::web::Origin::Settings, timeLimitSeconds, documentSizeLimit,
          [self](const engine::web::Response& r) {
              traceFetch(r);
              XMLReader* reader = self.get();
              // When the reader is gone the chain ends here, and the main document is not
              // requested.
              if (!reader) return;
              // Finished means that the document arrived, not that it was read to the end; the
              // result of GetMenuAdData is not kept.
              reader->wwwMenuAdXml = r.ok ? Download::Finished : Download::Failed;
              if (r.ok) reader->GetMenuAdData(r.body);
              else spdlog::warn("config: promotion document {}: {}", r.address, r.error);
              // Reached after success, a failed download and a document that stopped early alike,
              // so a missing promotion does not cost the game its main settings. Promotion values
              // are read before the main document is requested.
              reader->DownloadXmlFromServer();
          });
}

void XMLReader::DownloadXmlFromServer() {
    www = Download::Running;
    engine::Ref<XMLReader> self(this);
    fetch(XMLLink, engine::web::Origin::Settings, timeLimitSeconds, documentSizeLimit,
          [self](const engine::web::Response& r) {
              traceFetch(r);
              XMLReader* reader = self.get();
              if (!reader) return;
              // As with the promotion document, Finished is set before the text is parsed, so it
              // can stand beside values that are still at their defaults.
              reader->www = r.ok ? Download::Finished : Download::Failed;
              if (r.ok) reader->GetXmlData(r.body);
              else spdlog::warn("config: main document {}: {}", r.address, r.error);
          });
}

bool XMLReader::GetMenuAdData(const std::string& document) {
    pugi::xml_document doc;
    if (!parse(doc, document, "the promotion document")) return false;
    for (const PromotionValue& v : kPromotion) {
        auto value = attributeAt(doc, v.path, v.attribute, "the promotion document");
        if (!value) return false;
        // Traced before the next line moves the text out.
        traceConfig(v.name, *value);
        this->*v.field = std::move(value);
        // The pictures download on their own while the reading goes on.
        if (v.field == &XMLReader::ExitAdImageLink) DownLoadExitAdImg(*ExitAdImageUrl);
        // Both pictures wait for the last of the four more-games values. If either link is missing
        // the walk has already returned, so neither picture is requested. The exit picture
        // likewise waits for its link.
        if (v.field == &XMLReader::MoreGamesImgLink2) {
            downLoad_MoreGames1_Img(*MoreGamesImgUrl1);
            downLoad_MoreGames2_Img(*MoreGamesImgUrl2);
        }
    }
    return true;
}

bool XMLReader::GetXmlData(const std::string& document) {
    pugi::xml_document doc;
    if (!parse(doc, document, "the main document")) return false;
    for (const MainValue& v : kMain) {
        auto value = attributeAt(doc, v.path, v.attribute, "the main document");
        if (!value) return false;
        switch (v.syntax) {
            case Syntax::Int: {
                // " 1 " reads as 1, but "1.5", "true" and an empty value end the walk here,
                // leaving this switch and the rows below it unchanged.
                const auto n = ParseConfigInt(*value);
                if (!n) {
                    spdlog::error("config: {} = '{}' is not an integer; reading stops there", v.attribute, *value);
                    return false;
                }
                this->*v.number = *n;
                // This is the one value of the table that is also written to the hub. It goes to
                // the hub that exists at this moment; without one, the reader's own copy is all
                // that is set.
                if (v.number == &XMLReader::adDelay)
                    if (AdManager* hub = AdManager::instance.get()) hub->adDelay = *n;
                traceConfig(v.name, *n);
                break;
            }
            case Syntax::Text:
                traceConfig(v.name, *value);
                this->*v.text = std::move(value);
                break;
            case Syntax::NumberList:
            case Syntax::IntList: {
                // The raw text is kept even when its parts do not parse.
                traceConfig(v.name, *value);
                // Copied, not moved, because the parser and the error message below still need the
                // text.
                this->*v.text = *value;
                bool parsed = false;
                if (v.syntax == Syntax::NumberList) {
                    if (auto list = ParseNumberList(*value)) {
                        traceConfig(v.listName, listJson(*list));
                        this->*v.numbers = std::move(list);
                        parsed = true;
                    }
                } else if (auto list = ParseIntList(*value)) {
                    traceConfig(v.listName, listJson(*list));
                    this->*v.integers = std::move(list);
                    parsed = true;
                }
                if (!parsed) {
                    spdlog::error("config: {} = '{}' is not a list of numbers joined by '_'; reading stops there",
                                  v.attribute, *value);
                    // The walk ends with the new raw text stored beside a parsed list that was not
                    // updated, so code that needs the numbers must test the list, not the text.
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

// Shared by the three picture downloads. The two member pointers choose where the sprite is kept
// on the reader and which of the hub's images shows it. The hub is looked up when the answer
// arrives, so a hub created or replaced during the download is the one that gets the picture. Any
// failure returns before either place is touched, and the earlier picture stays.
void XMLReader::picture(const std::string& address, std::shared_ptr<engine::ui::Sprite> XMLReader::*slot,
                        engine::Ref<engine::ui::Image> AdManager::*hubSlot, float pivot, const char* name) {
    engine::Ref<XMLReader> self(this);
    fetch(address, engine::web::Origin::Document, timeLimitSeconds, pictureSizeLimit,
          [self, slot, hubSlot, pivot, name](const engine::web::Response& r) {
              traceFetch(r);
              XMLReader* reader = self.get();
              if (!reader) return;
              if (!r.ok) {
                  spdlog::error("config: {} picture {} failed: {}", name, r.address, r.error);
                  return;
              }
              if (pictureTooLarge(r.body)) {
                  spdlog::error("config: {} picture {} is larger than 4096 pixels a side", name, r.address);
                  return;
              }
              std::shared_ptr<engine::ui::Sprite> sprite =
                  engine::ui::Sprite::decode(r.body.data(), r.body.size(), r.address);
              if (!sprite) {
                  spdlog::error("config: {} download {} gave no picture", name, r.address);
                  return;
              }
              // Pivot and scale are set while this callback is the one using the sprite, so the
              // image receives it complete.
              sprite->setPivot({pivot, pivot});
              sprite->setPixelsPerUnit(100.0f);
              // The slot tells the exit picture from the other two, which share this code but do
              // not have their aspect kept.
              const bool exitPicture = slot == &XMLReader::ExitAdImage;
              if (exitPicture) reader->ExitAdImagePreserveAspect = true;
              // The hub or its image may be absent; the sprite is then just kept on the reader,
              // with ExitAdImagePreserveAspect recording the wish for the exit picture.
              if (AdManager* hub = AdManager::instance.get())
                  if (engine::ui::Image* image = (hub->*hubSlot).get()) {
                      image->setSprite(sprite);
                      if (exitPicture) image->setPreserveAspect(true);
                  }
              // Done last because the move empties sprite, which setSprite needs above. The reader
              // then shares ownership of the picture.
              reader->*slot = std::move(sprite);
          });
}

void XMLReader::DownLoadExitAdImg(const std::string& address) {
    picture(address, &XMLReader::ExitAdImage, &AdManager::ExitAdImage, 0.5f, "exit");
}
void XMLReader::downLoad_MoreGames1_Img(const std::string& address) {
    picture(address, &XMLReader::MoreGamesImg1, &AdManager::MoreGamesImg1, 0.0f, "more-games 1");
}
void XMLReader::downLoad_MoreGames2_Img(const std::string& address) {
    picture(address, &XMLReader::MoreGamesImg2, &AdManager::MoreGamesImg2, 0.0f, "more-games 2");
}

void XMLReader::CheckForMenuScene() {
    // MenuAdActive = 1 asks for a promotion before the menu, which this game does not show: the
    // menu opens either way, so a document that says 1 can never leave the player at the boot
    // screen. The hub is asked through instance: the daily check raises this event while the
    // hub is being created, before this reader has started.
    if (MenuAdActive == 1) spdlog::info("config: MenuAdActive is 1; the menu opens without a promotion");
    AdManager* hub = AdManager::instance.get();
    if (hub) hub->OpenMenuScene();
    else spdlog::warn("config: the menu scene was asked for, but no service hub opens it");
}

void XMLReader::CheckRateSharePopUp(int levelNumber) {
    if (!AdManager::InternetRechability()) return;
    AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    // With "5_15_30_40" level 15 matches, but level 40 does not, being fourth; with "5_15" no
    // level does. Comparing floats for equality is exact for whole numbers up to 16,777,216, and
    // an entry such as 5.5 matches no level.
    auto listed = [levelNumber](const std::optional<std::vector<float>>& list) {
        const auto three = FirstThree(list);
        if (!three) return false;
        for (float n : *three)
            if (n == static_cast<float>(levelNumber)) return true;
        return false;
    };
    // Timed calls on the hub: they stop with it.
    if (listed(RateData)) hub->invoke("ShowRatePopup", 1.0, [hub] { hub->ShowRatePopup(); });
    // Tested apart from the rate list, so a level named in both schedules both prompts for the
    // same moment.
    if (listed(ShareData)) hub->invoke("ShowSharePopup", 1.0, [hub] { hub->ShowSharePopup(); });
}

void XMLReader::SetCompanyLogo() {
    engine::ui::Image* logo = CompanyLogo.get();
    if (!logo) return;
    // This reads the reader's own isPelluvoGames, which starts false, not the one inside settings,
    // which starts true. The size below follows the same flag and is not taken from the sprite.
    logo->setSprite(isPelluvoGames ? firstPublisherLogo : secondPublisherLogo);
    logo->rect().setSizeDelta({700.0f, isPelluvoGames ? 300.0f : 400.0f});
}

// A link that was not read returns false without a log line, while one that is present has to pass
// the address check before it reaches the device. The check uses the Document origin, as the
// picture downloads do, because the address comes from a downloaded document.
bool XMLReader::OpenDocumentLink(const std::optional<std::string>& link) {
    if (!link) return false;
    std::string why;
    if (!engine::web::isAllowedAddress(*link, engine::web::Origin::Document, &why)) {
        spdlog::warn("config: refused to open '{}' from the configuration: {}", *link, why);
        return false;
    }
    return engine::Device::openURL(*link);
}

}  // namespace tandem
