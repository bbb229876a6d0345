/*
 * Checks how the reader downloads two documents, the promotion one first and the main one after
 * it, and copies their attributes into its fields. Tests of the download path serve documents from
 * a loopback server, create the reader with makeReader and call settle before looking at fields,
 * requests and traced events. Others hand a text straight to GetXmlData or GetMenuAdData, which
 * shows where reading stops without a download. The last ones build the boot scene and check that
 * the menu opens while the reader does its work.
 */
#include "ServicesFixture.h"

#include "engine/device/Device.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Sprite.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/BootScene.h"
#include "tandem/services/ValueSyntax.h"

using servicestest::pngBytes;
using servicestest::sampleDocument;
using tandem::XMLReader;

namespace {

using Reader = XMLReader;
using Floats = std::vector<float>;

class ConfigReader : public servicestest::ServicesTest {};

TEST_F(ConfigReader, SampleDocumentsFillEveryFieldInOrder) {
    // The promotion document is filled with the server's own address, so its picture addresses
    // lead to the routes set below.
    serveDocuments(sampleDocument("PelluvoRacingLandscape.xml", server.url("")), sampleDocument("TandemDrive.xml"));
    const std::string picture = pngBytes(8, 4);
    for (const char* p : {"/promo/exit.png", "/promo/more1.png", "/promo/more2.png"})
        server.route(p, {picture, 200, "image/png"});
    Reader& r = makeReader(server.url("/main.xml"));
    ASSERT_TRUE(settle());

    EXPECT_EQ(r.menuAdXMLLink, server.url(promotionPath));
    EXPECT_EQ(r.wwwMenuAdXml, Reader::Download::Finished);
    EXPECT_EQ(r.www, Reader::Download::Finished);
    EXPECT_EQ(r.ExitAdImageLink, "https://store.invalid/apps/details?id=com.example.exit");
    EXPECT_EQ(r.MoreGamesImgLink2, "https://store.invalid/apps/details?id=com.example.two");
    EXPECT_EQ(r.moreGamesIconLink_2, "https://store.invalid/apps/details?id=com.example.icon2");
    EXPECT_EQ(r.MenuAdActive, 0);
    EXPECT_EQ(r.ExitAdActive, 1);
    EXPECT_EQ(r.AdsActive, 1);
    EXPECT_EQ(r.moreGamesIconsActive, 1);
    EXPECT_EQ(r.internalAdsActive, 1);
    EXPECT_EQ(r.adDelay, 30);
    EXPECT_EQ(r.RateLevelNum, "3_8_15");
    // The raw text and the list parsed from it are separate fields, so both are checked.
    EXPECT_EQ(r.RateData, (Floats{3, 8, 15}));
    EXPECT_EQ(r.rewardedAdsOrderData, (Floats{0, 0, 0}));
    EXPECT_EQ(r.internalAdsOrderData, (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(r.ShareData, (Floats{5, 12, 20}));
    EXPECT_EQ(r.ShareDescriptionText, "Share the game with your friends.");
    EXPECT_EQ(r.showAdFromIndex, "2");

    // The pictures: the exit one centred and kept in proportion, the more-games ones from the corner.
    ASSERT_TRUE(r.ExitAdImage && r.MoreGamesImg1 && r.MoreGamesImg2);
    EXPECT_EQ(r.ExitAdImage->width(), 8);
    EXPECT_EQ(r.ExitAdImage->pivot(), glm::vec2(0.5f));
    EXPECT_EQ(r.ExitAdImage->pixelsPerUnit(), 100.0f);
    EXPECT_TRUE(r.ExitAdImagePreserveAspect);
    EXPECT_EQ(r.MoreGamesImg1->pivot(), glm::vec2(0.0f));

    // The promotion document is read before the main one is asked for.
    const auto paths = server.requested();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), promotionPath);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/main.xml"), paths.end());

    // Trace: one config event per stored value (lists as lists), one fetch per download.
    std::map<std::string, nlohmann::json> config;
    // Keyed by field name, so a field reported twice would count once; the sum below is therefore
    // 33 distinct fields.
    for (const auto& e : events("config")) config[e["field"]] = e["value"];
    EXPECT_EQ(config.size(), 12u + 21u);
    EXPECT_EQ(config["ExitAdActive"], 1);
    EXPECT_EQ(config["RateData"], nlohmann::json::array({3.0, 8.0, 15.0}));
    EXPECT_EQ(config["RateLevelNum"], "3_8_15");
    EXPECT_EQ(config["internalAdsOrderData"], nlohmann::json::array({1, 0, 1}));
    const auto fetches = events("fetch");
    // Two documents and three pictures make five downloads.
    ASSERT_EQ(fetches.size(), 5u);
    EXPECT_EQ(fetches[0]["address"], server.url(promotionPath));
    for (const auto& f : fetches) EXPECT_TRUE(f["ok"].get<bool>()) << f.dump();
}

// Reading stops at the first bad value; what came before stays, nothing after is read.
TEST_F(ConfigReader, MainDocumentStopsAtTheFirstBadValue) {
    const std::string good = sampleDocument("TandemDrive.xml");
    // Edits a fresh copy of the sample, changing only the first occurrence. The text to replace
    // must be in the sample, since replace throws when find comes back with npos.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string doc = good;
        doc.replace(doc.find(from), from.size(), to);
        return doc;
    };
    struct Case {
        const char* name;
        std::string document;
        bool complete;
        std::int32_t MenuAdActive, ExitAdActive, moreGamesIconsActive;
        bool rateRaw, rateList, rewarded, share;
    };
    // The expected columns follow the reading order, so each row shows where reading stopped.
    // Without adDelay, ExitAdActive is already 1 but moreGamesIconsActive is still 0, which places
    // adDelay between them. With "3__15" the raw rate text is kept, yet its list and the rewarded
    // and share lists after it stay absent. "3_8" is a valid list, so a short one does not stop
    // the reading.
    const Case cases[] = {
        {"sample", good, true, 0, 1, 1, true, true, true, true},
        {"bad switch", with("ExitAdActive=\"1\"", "ExitAdActive=\"abc\""), false, 0, 0, 0, false, false, false, false},
        {"signed blanks", with("MenuAdActive=\"0\"", "MenuAdActive=\" +1 \""), true, 1, 1, 1, true, true, true, true},
        {"no RateUs",
         with("<RateUs RateLevelNum=\"3_8_15\" RateDescription=\"Enjoying the drive? Rate us five stars!\"/>", ""),
         false, 0, 1, 1, false, false, false, false},
        {"no attribute", with("adDelay=\"30\"", ""), false, 0, 1, 0, false, false, false, false},
        {"empty list part", with("3_8_15", "3__15"), false, 0, 1, 1, true, false, false, false},
        {"short list", with("3_8_15", "3_8"), true, 0, 1, 1, true, true, true, true},
        {"bad order", with("RewardedAdsOrderValue=\"0_0_0\"", "RewardedAdsOrderValue=\"0_a_0\""), false, 0, 1, 1, true,
         true, false, false},
        {"not XML", "<PelluvoGames><AdId_Details", false, 0, 0, 0, false, false, false, false},
        {"other root", "<Other/>", false, 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each row, so no value left by an earlier document can hide a field that
        // was not read.
        Reader reader;
        EXPECT_EQ(reader.GetXmlData(c.document), c.complete);
        EXPECT_EQ(reader.MenuAdActive, c.MenuAdActive);
        EXPECT_EQ(reader.ExitAdActive, c.ExitAdActive);
        EXPECT_EQ(reader.moreGamesIconsActive, c.moreGamesIconsActive);
        EXPECT_EQ(reader.RateLevelNum.has_value(), c.rateRaw);
        EXPECT_EQ(reader.RateData.has_value(), c.rateList);
        EXPECT_EQ(reader.rewardedAdsOrderData.has_value(), c.rewarded);
        EXPECT_EQ(reader.ShareData.has_value(), c.share);
    }
    // The length is not checked while reading: both numbers are stored, and only FirstThree turns
    // the short list down.
    Reader shortList;
    shortList.GetXmlData(with("3_8_15", "3_8"));
    EXPECT_EQ(shortList.RateData, (Floats{3, 8}));
    EXPECT_EQ(tandem::FirstThree(shortList.RateData), std::nullopt);
}

TEST_F(ConfigReader, PromotionDocumentStopsAtAMissingAttribute) {
    std::string doc = sampleDocument("PelluvoRacingLandscape.xml");
    // 13 is the length of the attribute name, so this misspells the name and leaves its value
    // alone. The reader then finds the attribute missing, while the two image addresses read
    // before it stay set.
    doc.replace(doc.find("ExitAdImgLink"), 13, "ExitAdImgLinq");
    Reader reader;
    EXPECT_FALSE(reader.GetMenuAdData(doc));
    EXPECT_TRUE(reader.MenuAdImageLink.has_value());
    EXPECT_TRUE(reader.ExitAdImageUrl.has_value());
    EXPECT_FALSE(reader.ExitAdImageLink.has_value());
    EXPECT_FALSE(reader.MoreGamesImgUrl1.has_value());
    settle();
    // Reading stopped before the exit picture's turn: no picture was asked for.
    EXPECT_TRUE(events("fetch").empty());
}

TEST_F(ConfigReader, FailedDownloadsLeaveEveryValueAbsent) {
    // Nothing is served: both documents answer 404; then an empty main address.
    for (const std::string& link : {server.url("/main.xml"), std::string()}) {
        Reader& r = makeReader(link);
        ASSERT_TRUE(settle());
        EXPECT_EQ(r.wwwMenuAdXml, Reader::Download::Failed);
        EXPECT_EQ(r.www, Reader::Download::Failed);
        EXPECT_EQ(r.MenuAdActive, 0);
        EXPECT_EQ(r.ExitAdActive, 0);
        EXPECT_EQ(r.moreGamesIconsActive, 0);
        EXPECT_FALSE(r.RateData || r.ShareData || r.rewardedAdsOrderData || r.internalAdsOrderData);
        EXPECT_FALSE(r.RateDescriptionText || r.ExitAdImageLink || r.MoreGamesImgLink1);
        EXPECT_FALSE(r.ExitAdImage);
    }
    const auto fetches = events("fetch");
    ASSERT_EQ(fetches.size(), 4u);
    for (const auto& f : fetches) EXPECT_FALSE(f["ok"].get<bool>());
    // Config events come only from values that were read, so fields left at their defaults are not
    // reported.
    EXPECT_TRUE(events("config").empty());
}

TEST_F(ConfigReader, DocumentAddressesOfOtherSchemesAreNeverFetchedOrOpened) {
    std::string doc = sampleDocument("PelluvoRacingLandscape.xml", "https://unused.invalid");
    // Replaces the value between the quotes of an attribute. The 2 skips the equals sign and the
    // opening quote, and the search for the closing quote starts from there, so old and new values
    // may differ in length.
    auto set = [&doc](const std::string& attribute, const std::string& value) {
        const auto at = doc.find(attribute + "=\"") + attribute.size() + 2;
        doc.replace(at, doc.find('"', at) - at, value);
    };
    set("ExitAdImgUrl", "file:///etc/passwd");
    set("MoreGamesImageUrl1", "javascript:alert(1)");
    set("MoreGamesImageUrl2", "intent://x#Intent;scheme=y;end");
    set("ExitAdImgLink", "tandem://promo");
    set("MoreGamesImageLink1", "market://details?id=x");
    serveDocuments(doc, sampleDocument("TandemDrive.xml"));
    Reader& r = makeReader(server.url("/main.xml"));
    ASSERT_TRUE(settle());
    // The links are kept as read; only the main and promotion documents reached the server.
    EXPECT_EQ(r.ExitAdImageLink, "tandem://promo");
    EXPECT_EQ(server.requested().size(), 2u);
    EXPECT_FALSE(r.ExitAdImage || r.MoreGamesImg1 || r.MoreGamesImg2);
    // A refused picture address still leaves a fetch event with ok false, one for each of the
    // three pictures, although no request goes out.
    int refused = 0;
    for (const auto& f : events("fetch"))
        if (!f["ok"].get<bool>()) ++refused;
    EXPECT_EQ(refused, 3);

    // The scheme is checked when a link is opened, not when it is read. Other schemes and an
    // absent link return false and leave no url event, so the single event at the end belongs to
    // the last call.
    EXPECT_FALSE(XMLReader::OpenDocumentLink(r.ExitAdImageLink));
    EXPECT_FALSE(XMLReader::OpenDocumentLink(r.MoreGamesImgLink1));
    EXPECT_FALSE(XMLReader::OpenDocumentLink(std::nullopt));
    EXPECT_TRUE(events("url").empty());
    EXPECT_TRUE(XMLReader::OpenDocumentLink(r.MoreGamesImgLink2));
    ASSERT_EQ(events("url").size(), 1u);
}

TEST_F(ConfigReader, PictureFailuresLeaveTheirSlotsEmpty) {
    // The pictures come from a host of their own, so the slow one holds up nothing else.
    enginetest::LoopbackServer pictures;
    serveDocuments(sampleDocument("PelluvoRacingLandscape.xml", pictures.url("")), sampleDocument("TandemDrive.xml"));
    pictures.route("/promo/exit.png", {pngBytes(4, 4), 200, "image/png", 5.0});  // slower than the limit
    pictures.route("/promo/more1.png", {"this is not a picture", 200, "image/png"});
    pictures.route("/promo/more2.png", {pngBytes(5000, 1), 200, "image/png"});  // too wide to decode
    Reader& r = makeReader(server.url("/main.xml"));
    // One second is well below the five-second delay of the exit picture, so that download ends by
    // the time limit.
    r.timeLimitSeconds = 1.0;
    ASSERT_TRUE(settle());
    EXPECT_FALSE(r.ExitAdImage);
    // The aspect flag goes with the picture and must not be set when none arrived.
    EXPECT_FALSE(r.ExitAdImagePreserveAspect);
    EXPECT_FALSE(r.MoreGamesImg1);
    EXPECT_FALSE(r.MoreGamesImg2);
    // The main document still came through.
    EXPECT_EQ(r.ExitAdActive, 1);
    EXPECT_EQ(pictures.requested().size(), 3u);
    // Only the slow one failed as a download; the other two arrived and were refused as pictures.
    std::map<std::string, bool> ok;
    // Keyed by address because the three pictures may finish in any order.
    for (const auto& f : events("fetch")) ok[f["address"]] = f["ok"];
    EXPECT_FALSE(ok.at(pictures.url("/promo/exit.png")));
    EXPECT_TRUE(ok.at(pictures.url("/promo/more1.png")));
    EXPECT_TRUE(ok.at(pictures.url("/promo/more2.png")));
}

TEST_F(ConfigReader, DocumentsHaveASizeLimit) {
    std::string big = sampleDocument("TandemDrive.xml");
    // The 300 KiB of blanks go before the closing root tag, so the document is still well-formed
    // XML and only its size can make it fail. ExitAdActive would be 1 had it been read.
    big.insert(big.find("</PelluvoGames>"), std::string(300 * 1024, ' '));
    serveDocuments(sampleDocument("PelluvoRacingLandscape.xml", "https://unused.invalid"), big);
    Reader& r = makeReader(server.url("/main.xml"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(r.www, Reader::Download::Failed);
    EXPECT_EQ(r.ExitAdActive, 0);
    EXPECT_EQ(r.wwwMenuAdXml, Reader::Download::Finished);
}

TEST_F(ConfigReader, MenuSceneRequestReachesTheHubWhateverMenuAdActiveSays) {
    engine::KeyValueStore store;
    store.openInMemory();
    // The binding holds the address of a local store, so the test has to unbind it before
    // returning.
    engine::Store::bind(&store);
    store.setInt("firstTime", 1);
    auto& scenes = t.engine.scenes();
    int menuLoads = 0;
    scenes.registerScene(0, "Boot", [](engine::World& w) { tandem::BuildServiceHub(w); });
    scenes.registerScene(1, "MainMenu", [&](engine::World&) { ++menuLoads; });
    scenes.loadSceneNow("Boot");
    // The instance exists only once the boot scene has been built by loadSceneNow.
    Reader& r = *XMLReader::instance.get();
    // A document saying 1 would ask for a promotion first; the menu must still open.
    r.MenuAdActive = 1;
    t.runFor(3.5);
    // Exactly one load: the menu is neither held back by the promotion nor opened twice.
    EXPECT_EQ(menuLoads, 1);
    engine::Store::unbindIf(&store);
}

TEST_F(ConfigReader, BootSceneKeepsTheReaderAndStillOpensTheMenu) {
    auto& scenes = t.engine.scenes();
    engine::KeyValueStore store;
    store.openInMemory();
    engine::Store::bind(&store);
    store.setInt("firstTime", 1);
    scenes.registerScene(0, "Boot", [](engine::World& w) { tandem::BuildServiceHub(w); });
    scenes.registerScene(1, "MainMenu", [](engine::World& w) { w.createObject("Menu"); });
    scenes.loadSceneNow("Boot");
    t.runFor(3.2);
    EXPECT_EQ(scenes.activeSceneName(), "MainMenu");
    engine::Store::unbindIf(&store);
    // Looked up after the menu has replaced the boot scene, so finding it shows that the object
    // outlived the change. The instance must still point to that same component and not to a
    // second one.
    engine::GameObject* go = t.world().find("XMLReader");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->keepAcrossScenes());
    EXPECT_EQ(XMLReader::instance.get(), go->getComponent<XMLReader>());
}

}  // namespace

namespace {

// A host that accepts and never answers: the menu opens at once and the run ends cleanly with
// the download still in flight.
TEST_F(ConfigReader, AHostThatNeverAnswersHoldsUpNothing) {
    server.route(promotionPath, {"", 200, "text/xml", 0.0, true});
    auto& scenes = t.engine.scenes();
    engine::KeyValueStore store;
    store.openInMemory();
    engine::Store::bind(&store);
    store.setInt("firstTime", 1);
    // The settings are handed to both the hub and the reader while the scene is being built,
    // before either runs, so that the reader's first request goes to the loopback server.
    scenes.registerScene(0, "Boot", [this](engine::World& w) {
        tandem::AdManager& hub = tandem::BuildServiceHub(w);
        hub.settings = settings;
        w.find("XMLReader")->getComponent<XMLReader>()->settings = settings;
    });
    scenes.registerScene(1, "MainMenu", [](engine::World& w) { w.createObject("Menu"); });
    scenes.loadSceneNow("Boot");
    t.runFor(3.2);
    EXPECT_EQ(scenes.activeSceneName(), "MainMenu");
    // Waits until the request has reached the server, so the checks below see a download that is
    // really under way. One outstanding request also shows that the main document is not asked for
    // while the promotion one is unanswered.
    ASSERT_TRUE(runUntil([&] { return server.requested().size() == 1; }));
    EXPECT_EQ(web->outstanding(), 1u);
    EXPECT_EQ(XMLReader::instance->wwwMenuAdXml, XMLReader::Download::Running);
    t.engine.shutdown();
    engine::Store::unbindIf(&store);
    // A fetch event is written when a download ends, so one cut off by shutdown leaves none, not
    // even a failed one.
    EXPECT_TRUE(events("fetch").empty());
}

}  // namespace
