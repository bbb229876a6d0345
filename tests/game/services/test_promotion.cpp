// Cross-promotion: the store addresses, the more-games popup, the internal promotion's choice of
// picture, its showing, and the pulsing button, on the virtual clock with the tween system.

#include "../../engine/core/TestWorld.h"
#include "../../engine/core/TraceEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tandem/services/GameOverAd.h"
#include "tandem/services/InternalAdHandler.h"
#include "tandem/services/MoreGamesPopUP.h"
#include "tandem/services/PingPongAdsButtons.h"
#include "tandem/services/PromotionPopups.h"
#include "tandem/services/StoreLinks.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using tandem::GameEnumsData;
using tandem::InternalAdHandler;
using tandem::MoreGamesPopUP;
using tandem::ServiceSettings;
using tandem::XMLReader;

// Settings for the link tests: three developer names make accounts 0 to 2 valid, and the prefix
// joined to the first PackageId gives "com.studio.citychase". storeBase has no trailing slash
// because the links continue with "/store/apps/".
ServiceSettings storeSettings() {
    ServiceSettings s;
    s.storeBase = "https://store.example";
    s.developerNames = {"First+Studio", "Second+Studio", "Third+Studio"};
    s.publisherPackagePrefix = "com.studio.";
    s.PackageId = {"citychase"};
    s.gameOverAdPackage = "com.studio.trucks";
    return s;
}

TEST(StoreLinks, DetailsAndDeveloperPagesByAccount) {
    const ServiceSettings s = storeSettings();
    EXPECT_EQ(tandem::StoreDetailsLink(s, "com.studio.trucks"),
              "https://store.example/store/apps/details?id=com.studio.trucks");
    EXPECT_EQ(tandem::InternalAdStoreLink(s), "https://store.example/store/apps/details?id=com.studio.citychase");
    struct Case {
        int account;
        std::string link;
    };
    // The account indexes developerNames, so 0 gives First+Studio and 2 gives Third+Studio. The
    // values just outside both ends, -1 and 3, must give an empty link instead of reading past the
    // list.
    for (const Case& c :
         {Case{0, "https://store.example/store/apps/developer?id=First+Studio"},
          Case{2, "https://store.example/store/apps/developer?id=Third+Studio"}, Case{-1, ""}, Case{3, ""}})
        EXPECT_EQ(tandem::StoreDeveloperLink(s, c.account), c.link) << "account " << c.account;

    // Settings that give no address give none, rather than a half-made one.
    ServiceSettings bare = s;
    bare.storeBase.clear();
    EXPECT_EQ(tandem::StoreDetailsLink(bare, "com.studio.trucks"), "");
    EXPECT_EQ(tandem::StoreDeveloperLink(bare, 0), "");
    // Start again from the full settings, so that the empty link below comes from the missing
    // PackageId and not from the storeBase cleared above.
    bare = s;
    bare.PackageId.clear();
    EXPECT_EQ(tandem::InternalAdStoreLink(bare), "");
    EXPECT_EQ(tandem::StoreDetailsLink(s, ""), "");
}

// An engine with tweens, a canvas for the popups, a configuration reader whose downloads go
// nowhere (no web client), and the trace captured for the `url` events.
class Promotion : public ::testing::Test {
protected:
    // Builds the reader and the canvas in one build batch. The popups are built later by each test
    // that needs them, so a test can fill in the reader's data before or after its popup exists.
    Promotion() {
        t.engine.addSubsystem<engine::TweenSystem>();
        engine::Trace::open(tracePath.string());
        // Both counters are static and outlive a test. Without this reset the picture rotation
        // would start wherever the previous test left it, and the expected indices would depend on
        // the order of the tests.
        GameEnumsData::internalAdsOrder = 0;
        InternalAdHandler::internalAdIndex = 0;
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& readerObject = w.createObject("XMLReader");
        reader = &readerObject.addComponent<XMLReader>();
        reader->settings.account = -1;  // no promotion address: nothing is fetched
        reader->XMLLink = "https://config.example/main.xml";
        canvas = &w.createObject("Canvas").addComponent<engine::ui::Canvas>();
        w.endBuild();
    }
    // The trace is closed before its file is removed. The time scale is global and several tests
    // set it to 0, so it goes back to 1 here; otherwise the next test would begin paused.
    ~Promotion() override {
        engine::Trace::close();
        std::filesystem::remove(tracePath);
        engine::Time::setTimeScale(1.0);
    }

    std::vector<nlohmann::json> events(const std::string& name) { return enginetest::traceEvents(tracePath, name); }
    // Reads every `url` event traced since the test began, in order. The list is never emptied
    // between steps, so an unchanged size after a click means that the click opened nothing.
    std::vector<std::string> openedAddresses() {
        std::vector<std::string> out;
        for (const auto& e : events("url")) out.push_back(e["address"]);
        return out;
    }

    tandem::MoreGamesPopupParts buildMoreGames() {
        t.world().beginBuild();
        auto parts = tandem::BuildMoreGamesPopup(t.world(), canvas->transform());
        t.world().endBuild();
        return parts;
    }

    // Uses storeSettings(), so a click on the ad's picture 0 should lead to the
    // "com.studio.citychase" page.
    InternalAdHandler& buildInternalAd() {
        t.world().beginBuild();
        InternalAdHandler& h = tandem::BuildInternalAdPopup(t.world(), canvas->transform(), storeSettings());
        t.world().endBuild();
        return h;
    }

    // The search includes inactive objects, because the popups and their buttons may be hidden at
    // the time.
    engine::ui::Button& button(const std::string& name) {
        engine::GameObject* o = t.world().findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<engine::ui::Button>();
    }

    enginetest::TestEngine t;
    // The process id keeps test processes that run side by side from writing to the same trace. As
    // a member initialiser this is ready before the constructor body opens the trace.
    std::filesystem::path tracePath =
        std::filesystem::temp_directory_path() / ("td_promotion_" + std::to_string(::getpid()) + ".jsonl");
    XMLReader* reader = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(Promotion, MoreGamesButtonsOpenTheLinksReadAtTheClick) {
    auto parts = buildMoreGames();
    ASSERT_TRUE(parts.popup && parts.component && parts.MoreGamesImg1 && parts.MoreGamesImg2);
    EXPECT_FALSE(parts.popup->activeSelf()) << "the popup starts hidden";
    EXPECT_EQ(parts.MoreGamesImg1->gameObject().name(), "MoreGamesImg1");
    parts.popup->setActive(true);
    t.frames(2);

    // Shown before the promotion document arrived: the picture buttons open nothing.
    button("MoreGamesBtn1").click();
    EXPECT_TRUE(openedAddresses().empty());

    // The links are set only after the popup is already on screen. The second button must still
    // open its address, which shows that the link is read when clicked and not stored when the
    // popup is built or shown.
    reader->MoreGamesImgLink1 = "https://store.example/one";
    reader->MoreGamesImgLink2 = "https://store.example/two";
    button("MoreGamesBtn2").click();
    EXPECT_EQ(openedAddresses(), std::vector<std::string>{"https://store.example/two"});

    // A link that is not a web address is refused; an unknown name does nothing.
    reader->MoreGamesImgLink1 = "file:///etc/passwd";
    button("MoreGamesBtn1").click();
    parts.component->OnButtonClick("MoreGames");
    EXPECT_EQ(openedAddresses().size(), 1u);
    EXPECT_TRUE(parts.popup->activeSelf());

    button("CloseBtn").click();
    EXPECT_FALSE(parts.popup->activeSelf());
    EXPECT_EQ(openedAddresses().size(), 1u) << "closing opens nothing";
    // Only the changes of visibility count as pages: one event for showing and one for closing.
    // The popup starting out hidden adds none.
    const auto pages = events("page");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]["path"], "Canvas/MoreGamesPopup");
    EXPECT_TRUE(pages[0]["shown"].get<bool>());
    EXPECT_FALSE(pages[1]["shown"].get<bool>());
}

// Each showing scales the popup in from nothing on real time, also over a paused game, and a
// showing cut short leaves the next one its full size.
TEST_F(Promotion, MoreGamesPopupScalesInEachTimeItIsShown) {
    auto parts = buildMoreGames();
    engine::Transform& popup = parts.popup->transform();
    // With the time scale at 0, a scale-in that ran on game time would stay at zero, so any growth
    // below proves that it uses real time.
    engine::Time::setTimeScale(0.0);
    for (int showing = 0; showing < 2; ++showing) {
        parts.popup->setActive(true);
        // Checked before a frame has run: activation itself sets the scale to zero, so the popup
        // is not drawn at full size first.
        EXPECT_FLOAT_EQ(popup.localScale().x, 0.0f);
        EXPECT_FLOAT_EQ(popup.localScale().y, 0.0f);
        t.runFor(0.2);
        EXPECT_GT(popup.localScale().x, 0.0f);
        if (showing == 0) {
            // The first showing is cut off 0.2 s in, and closing must put the scale back to 1 at
            // once. The second showing gets 0.2 + 0.4 = 0.6 s, enough to finish, and must end at 1
            // again.
            parts.component->CloseMoreGamesPopup();  // hidden in the middle of its scale-in
            EXPECT_FLOAT_EQ(popup.localScale().x, 1.0f);
            continue;
        }
        t.runFor(0.4);
        EXPECT_FLOAT_EQ(popup.localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(popup.localScale().y, 1.0f);
    }
}

// One rotation case: the data given to the handler and the picture index expected at each
// successive showing.
struct Choice {
    const char* what;
    int currentGameIndex;
    // No value means that the order has not arrived, while an empty vector is an order that
    // arrived without entries. Both lead to the fallback.
    std::optional<std::vector<std::int32_t>> order;
    int pictures, texts;
    // An expected -1 means that no picture could be chosen; the sprite and text are then not
    // compared.
    std::vector<int> shown;  // currentXmlIndex after each showing
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's description in
// place of the raw bytes of the struct.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.what; }

class InternalAdChoice : public Promotion, public ::testing::WithParamInterface<Choice> {};

// The order picks the picture; this game's own is skipped; whatever the order cannot give
// comes from the rotating fallback, and positions wrap once past the number of pictures.
TEST_P(InternalAdChoice, ShowsThePictureTheOrderGives) {
    const Choice& c = GetParam();
    // Everything from here to the texts is set before the first setActive(true), because the
    // choice of picture is made when the popup is shown.
    reader->internalAdsOrderData = c.order;
    InternalAdHandler& h = buildInternalAd();
    h.currentGameIndex = c.currentGameIndex;
    h.internalAdSprites.resize(static_cast<std::size_t>(c.pictures));
    for (auto& s : h.internalAdSprites) s = engine::ui::Sprite::solid(glm::vec4(1.0f));
    h.motivationsTextStr.clear();
    // Each text carries its own index, so the check below can tell that text and picture were
    // taken from the same position.
    for (int i = 0; i < c.texts; ++i) h.motivationsTextStr.push_back("text " + std::to_string(i));

    for (std::size_t i = 0; i < c.shown.size(); ++i) {
        h.gameObject().setActive(true);
        const int expect = c.shown[i];
        EXPECT_EQ(h.currentXmlIndex, expect) << c.what << ", showing " << i;
        if (expect >= 0) {
            EXPECT_EQ(h.internalAd->sprite(), h.internalAdSprites[static_cast<std::size_t>(expect)]) << c.what;
            EXPECT_EQ(h.motivationalText->text(), "text " + std::to_string(expect)) << c.what;
        }
        // The popup has to be hidden again, as only a change from inactive to active counts as a
        // new showing and moves the rotation on.
        h.CloseAd();
    }
}

// In the first case position 0 names picture 2, the game's own, so 3 is shown; positions 1 and 2
// give 0 and 1; positions 3 and 4 have no order and take 0 and 1 from the fallback; position 5
// wraps to 0 and gives 3 again. The fallback does not skip the own picture: "no order yet" shows 2
// although currentGameIndex is 2. Skipping wraps too: own picture 1 of 2 leads to 0. An order of 7
// with 3 pictures, or a picture without a text, also falls back.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternalAdChoice,
    ::testing::Values(
        // Position 3 lies past the three orders: the fallback; position 5 passes 4 pictures: back to 0.
        Choice{"skips its own game", 2, std::vector<std::int32_t>{2, 0, 1}, 4, 4, {3, 0, 1, 0, 1, 3}},
        Choice{"no order yet", 2, std::nullopt, 3, 3, {0, 1, 2, 0}},
        Choice{"empty order", -1, std::vector<std::int32_t>{}, 2, 2, {0, 1, 0}},
        Choice{"order past the pictures", -1, std::vector<std::int32_t>{7, 1}, 3, 3, {0, 1, 1}},
        Choice{"skipping past the last picture", 1, std::vector<std::int32_t>{1}, 2, 2, {0}},
        Choice{"fewer texts than pictures", -1, std::vector<std::int32_t>{1, 0}, 2, 1, {0, 0}},
        Choice{"no pictures at all", -1, std::vector<std::int32_t>{0, 1}, 0, 0, {-1, -1}}),
    [](const ::testing::TestParamInfo<Choice>& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, so "no order
        // yet" becomes "no_order_yet". The cast matters because isalnum is undefined for negative
        // char values. Descriptions must stay unique after this replacement.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(Promotion, InternalAdClickOpensTheStorePageOfPictureZeroOnly) {
    reader->internalAdsOrderData = std::vector<std::int32_t>{0, 1};
    InternalAdHandler& h = buildInternalAd();
    EXPECT_EQ(InternalAdHandler::Instance(), &h);
    h.gameObject().setActive(true);
    ASSERT_EQ(h.currentXmlIndex, 0);
    button("internalAdBtn").click();
    EXPECT_EQ(openedAddresses(),
              std::vector<std::string>{"https://store.example/store/apps/details?id=com.studio.citychase"});

    h.CloseAd();
    EXPECT_FALSE(h.gameObject().activeSelf());
    h.gameObject().setActive(true);
    ASSERT_EQ(h.currentXmlIndex, 1);
    // Calls the handler directly while picture 1 is shown. The count stays at 1, the address
    // opened for picture 0 earlier.
    h.AdClick();
    EXPECT_EQ(openedAddresses().size(), 1u);
}

// The backdrop fades in over a second and the close button scales in last, both on real time.
TEST_F(Promotion, InternalAdShowingRunsOnRealTime) {
    InternalAdHandler& h = buildInternalAd();
    engine::Time::setTimeScale(0.0);
    h.gameObject().setActive(true);
    auto* group = h.bg->getComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    engine::Transform& close = h.closeBtn->transform();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(close.localScale().x, 0.0f);

    // At 0.6 s the popup's half-second scale-in is over, while the one-second backdrop fade is
    // still under way. The alpha bounds are wide so that the check does not depend on the exact
    // easing curve.
    t.runFor(0.6);
    EXPECT_FLOAT_EQ(h.transform().localScale().x, 1.0f) << "the popup is in after half a second";
    EXPECT_GT(group->alpha(), 0.3f);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(close.localScale().x, 0.0f) << "the close button waits";

    // 2.6 s after the showing began, every step has ended, including the close button that comes
    // last.
    t.runFor(2.0);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(close.localScale().x, 1.0f);
}

TEST_F(Promotion, PulseKeepsGoingWhileTheGameIsPaused) {
    t.world().beginBuild();
    engine::GameObject& b = t.world().createObject("MoreGamesButton", &canvas->transform());
    auto& pulse = b.addComponent<tandem::PingPongAdsButtons>();
    t.world().endBuild();
    EXPECT_FLOAT_EQ(pulse.x, 1.1f);
    EXPECT_FLOAT_EQ(pulse.startAfter, 2.0f);
    engine::Time::setTimeScale(0.0);

    // Stops just short of the 2 s in startAfter, with the game paused, so the scale must still be
    // untouched.
    t.runFor(1.9);
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.0f) << "nothing before startAfter";

    // Sample three full cycles well after the start: it reaches the pulse size and comes back.
    t.runFor(5.0);
    // Both start outside the possible range, so the first sample replaces them.
    float low = 10.0f, high = 0.0f;
    // Sampled frame by frame, since a single longer run would show only its last scale. A frame
    // need not fall exactly on the peak or the trough, hence the tolerance of 0.005 below.
    for (int i = 0; i < 180; ++i) {
        t.frames(1);
        low = std::min(low, b.transform().localScale().x);
        high = std::max(high, b.transform().localScale().x);
        EXPECT_FLOAT_EQ(b.transform().localScale().z, 1.0f);
    }
    EXPECT_NEAR(high, 1.1f, 0.005f);
    EXPECT_NEAR(low, 1.0f, 0.005f);
}

TEST_F(Promotion, GameOverAdOpensTheFixedGamesPage) {
    auto& ad = t.world().createObject("GameOverAd").addComponent<tandem::GameOverAd>();
    ad.settings = storeSettings();
    ad.GameOverAdLink();
    // Without a package there is no link, so the second call opens nothing and the list still
    // holds one address.
    ad.settings.gameOverAdPackage.clear();
    ad.GameOverAdLink();
    EXPECT_EQ(openedAddresses(),
              std::vector<std::string>{"https://store.example/store/apps/details?id=com.studio.trucks"});
}

}  // namespace
