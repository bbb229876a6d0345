// Every interface text in every language: the boot scene with its popups, the menu scene with
// every page, the level scene in both modes with its result pages, and the engine's stand-ins
// for the platform's dialogs are built as the program builds them and driven to the states
// that fill their texts; each localised text must have an English entry and fit its box in
// every language. The sources are read for the ids no scene shows on its own (toasts), and
// en.json must list nothing that the game does not use. The language files are checked for
// a translation of every English text: that case fails until the translators are done.

#include "TextAudit.h"

#include "../../engine/ads/AdsFixture.h"
#include "../frontend/MenuFixture.h"
#include "../meta/BootFixture.h"

#include "engine/ads/VideoPage.h"
#include "engine/core/Paths.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/PermissionDialog.h"
#include "tandem/frontend/GaragePage.h"
#include "tandem/frontend/LevelSelectionPage.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/SettingsPage.h"
#include "tandem/frontend/Upgrade.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/InGameScene.h"
#include "tandem/meta/DailyRewardsConfig.h"
#include "tandem/services/InternalAdHandler.h"
#include "tandem/state/StoredFlag.h"

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using localetest::TextAudit;

#define SKIP_WITHOUT_FONTS() \
    if (const std::string problem = localetest::fontProblem(); !problem.empty()) GTEST_SKIP() << problem

void show(engine::World& world, const std::string& path, bool on = true) {
    engine::GameObject* o = world.findIncludingInactive(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(on);
}

// ---- the boot scene and its popups ----

class BootTexts : public boottest::BootTest {
protected:
    BootTexts() {
        std::string error;
        EXPECT_TRUE(tandem::DailyRewardsConfig::loadShared(
            std::filesystem::path(TD_SOURCE_ASSETS) / "meta/daily_rewards.json", "meta/daily_rewards.json", error))
            << error;
    }
    ~BootTexts() override { tandem::DailyRewardsConfig::setShared(nullptr); }
};

TEST_F(BootTexts, EveryPopupTextHasAnEnglishEntryAndFitsInEveryLanguage) {
    SKIP_WITHOUT_FONTS();
    TextAudit audit;
    engine::World& w = t.world();

    boot();  // the first run: the privacy notice
    audit.check(w, "privacy notice");

    // A later run on the second day of the cycle: a claimed card, the card to claim, the later ones.
    for (engine::GameObject* root : w.roots()) w.destroyImmediate(*root);
    store.setInt("CURRENT_DAY_INDEX", 1);
    bootAccepted();
    ASSERT_TRUE(shown("dailyRewardsPopup"));
    audit.check(w, "daily rewards");
    press("dailyRewardsPopup/panel/parent/Day2/claimButton");
    ASSERT_TRUE(shown("dailyRewardsPopup/panel/rewardCollectedObj"));
    audit.check(w, "reward collected");

    for (const char* popup :
         {"exitPopUp", "ratePopup", "sharePopup", "reviewDialog", "giftPopup", "giftButton/FreeGiftBtn", "loadingPage"})
        show(w, popup);
    t.frames(2);
    audit.check(w, "popups");

    // Every promotion card of the "Try this game" popup in turn.
    auto* promotion = w.findObjectOfType<tandem::InternalAdHandler>(true);
    ASSERT_NE(promotion, nullptr);
    promotion->gameObject().setActive(true);
    t.frames(1);
    for (std::size_t i = 0; i < promotion->internalAdSprites.size(); ++i) {
        promotion->ShowInternalAdFromXml();
        audit.check(w, "promotion card " + std::to_string(i + 1));
    }
    EXPECT_GT(audit.checked(), 0u);
}

// ---- the engine's stand-ins for the platform's dialogs ----

struct PlatformDialogTexts : adstest::AdsTest {
    PlatformDialogTexts() { store.openInMemory(); }
    engine::KeyValueStore store;
    engine::ScopedStoreBinding binding{store};
};

TEST_F(PlatformDialogTexts, PermissionQuestionAndRewardedVideoFitInEveryLanguage) {
    SKIP_WITHOUT_FONTS();
    TextAudit audit;
    run(0.05);
    for (const char* permission :
         {"android.permission.POST_NOTIFICATIONS", "android.permission.ACCESS_FINE_LOCATION"}) {
        engine::ui::PermissionDialog::present(permission, [](engine::Permissions::Answer) {});
        ASSERT_NE(engine::ui::PermissionDialog::current(), nullptr);
        audit.check(t.world(), permission);
    }
    engine::ads::VideoPage::open(t.world(), sdk, nullptr, {}, {});
    run(0.1);
    audit.check(t.world(), "rewarded video, counting down");
    run(5.0);
    audit.check(t.world(), "rewarded video, reward earned");
}

// ---- the menu scene, every page ----

class MenuTexts : public menutest::MenuSceneTest {
protected:
    void buildRealMenu() {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        t.engine.scenes().registerScene(1, "MainMenu", [](engine::World& w) {
            tandem::MenuPageBuilders pages;
            pages.garage = [](engine::World& world, engine::Transform& canvas) {
                return tandem::BuildGaragePage(world, canvas);
            };
            pages.levelSelection = tandem::BuildLevelSelectionPage;
            pages.settings = tandem::BuildSettingsPage;
            tandem::BuildMenuScene(w, pages);
        });
        t.engine.scenes().loadSceneNow("MainMenu");
        t.frames(1);
    }
    tandem::PageHandler& pages() { return *t.world().findObjectOfType<tandem::PageHandler>(true); }
};

TEST_F(MenuTexts, EveryPageTextHasAnEnglishEntryAndFitsInEveryLanguage) {
    SKIP_WITHOUT_FONTS();
    TextAudit audit;
    buildRealMenu();
    engine::World& w = t.world();
    show(w, "Canvas/EnterNamePage");
    show(w, "Canvas/menuPage/levelTypePage");
    run(1.5);
    audit.check(w, "main menu");
    show(w, "Canvas/EnterNamePage", false);

    // The garage, vehicle by vehicle.
    pages().Open_Upgrade();
    run(0.5);
    auto* garage = w.findObjectOfType<tandem::Upgrade>(true);
    ASSERT_NE(garage, nullptr);
    for (std::size_t i = 0; i < garage->myCars.size(); ++i) {
        audit.check(w, "garage, vehicle " + std::to_string(tandem::UpgradeShared::carIndex + 1));
        garage->ChangeNextCar();
    }

    for (bool race : {false, true}) {
        tandem::MenuShared::playWithoutChain = race;
        pages().Open_LevelSelection();
        run(1.5);
        audit.check(w, race ? "level selection, race" : "level selection, chained");
        pages().Open_Menu();
        run(0.5);
    }

    pages().Open_Settings();
    run(0.5);
    audit.check(w, "settings");
    press("Canvas/settingsPages/box/soundRow/Sound");  // the other sound state
    run(0.5);
    show(w, "Canvas/settingsPages/controlsPopup");
    run(0.5);
    audit.check(w, "settings, steering");
}

// ---- the level scene in both modes ----

class LevelTexts : public menutest::MenuSceneTest {
protected:
    LevelTexts() {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        t.engine.addSubsystem<engine::physics::PhysicsWorld>();
        t.engine.scenes().registerScene(1, "MainMenu", [](engine::World&) {});
        t.engine.scenes().registerScene(2, "InGame", tandem::BuildInGameScene);
    }
    tandem::GameManager& enterLevel(bool race, int level) {
        tandem::MenuShared::playWithoutChain = race;
        tandem::LevelSelectionShared::LevelNumber = level;
        tandem::GameManagerShared::cameFromMenu = true;
        t.engine.scenes().loadSceneNow("InGame");
        t.frames(2);
        return *tandem::GameManager::instance.get();
    }
};

TEST_F(LevelTexts, EveryLevelTextHasAnEnglishEntryAndFitsInEveryLanguage) {
    SKIP_WITHOUT_FONTS();
    TextAudit audit;
    tandem::StoredFlags::HELP.set(true);
    for (bool race : {false, true}) {
        const std::string mode = race ? "race" : "chained";
        tandem::GameManager& gm = enterLevel(race, 1);
        engine::World& w = t.world();
        run(1.1);
        ASSERT_TRUE(gm.instruction_1->activeSelf()) << mode;
        audit.check(w, mode + ", instruction");
        gm.HideInstruction_1();
        run(3.05);
        ASSERT_EQ(gm.countDownTxt->text(), "GO!") << mode;
        audit.check(w, mode + ", countdown");
        run(1.0);
        audit.check(w, mode + ", driving");
        for (const auto* page : {&gm.pausePage, &gm.levelFailPage, &gm.levelCompletePage}) {
            (*page)->setActive(true);
            t.frames(1);
            audit.check(w, mode + ", " + (*page)->name());
            (*page)->setActive(false);
        }
    }
    // A level that does not exist: the refusal page.
    enterLevel(false, 999);
    run(0.2);
    ASSERT_TRUE(tandem::GameManager::instance->levelRefused->activeSelf());
    audit.check(t.world(), "refused level");
}

// ---- what the sources and the language files say ----

/// The C++ string literals of the game's sources, adjacent ones joined, escapes read.
std::set<std::string> sourceLiterals(std::set<std::string>* ids) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)"(\s*"((?:[^"\\\n]|\\.)*)")*)re");
    static const std::regex piece(R"re("((?:[^"\\\n]|\\.)*)")re");
    // Ids the code passes to a translation straight away: tr("..."), setKey("...") and the
    // toasts' k...Toast constants.
    static const std::regex direct(R"re((?:\btr|setKey)\(\s*$|\bk\w*Toast\s*=\s*$)re");
    std::set<std::string> out;
    const auto unescape = [](const std::string& s) {
        std::string r;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char c = s[++i];
                r += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            } else {
                r += s[i];
            }
        }
        return r;
    };
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(TD_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
            const std::string whole = it->str();
            std::string text;
            for (auto p = std::sregex_iterator(whole.begin(), whole.end(), piece); p != std::sregex_iterator(); ++p)
                text += unescape((*p)[1].str());
            out.insert(text);
            if (ids) {
                const std::size_t at = static_cast<std::size_t>(it->position());
                const std::string before = code.substr(at >= 40 ? at - 40 : 0, at >= 40 ? 40 : at);
                if (std::regex_search(before, direct)) ids->insert(text);
            }
        }
    }
    return out;
}

/// Every string value of the shipped data files (texts such as the daily popup's headings and
/// the vehicles' names are ids too).
void assetStrings(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) out.insert(j.get<std::string>());
    else if (j.is_structured())
        for (const auto& v : j) assetStrings(v, out);
}

TEST(SourceTexts, IdsTranslatedInTheCodeAreEnglishTextsAndEveryEnglishTextIsUsed) {
    const std::set<std::string> english = localetest::idsOf(localetest::kLocaleDir / "en.json");
    ASSERT_FALSE(english.empty());
    std::set<std::string> direct;
    std::set<std::string> used = sourceLiterals(&direct);
    EXPECT_FALSE(direct.empty()) << "no tr(\"...\") found: the source scan is broken";
    for (const std::string& id : direct)
        EXPECT_TRUE(english.contains(id))
            << "the code translates \"" << id << "\", which assets/locale/en.json does not list";

    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "locale") continue;
        std::ifstream in(entry.path());
        assetStrings(nlohmann::json::parse(in, nullptr, false), used);
    }
    for (const std::string& id : english)
        EXPECT_TRUE(used.contains(id)) << "assets/locale/en.json lists \"" << id
                                       << "\", which neither the sources nor the data files use";
}

// Fails until the translators have filled every language file: each missing translation is
// listed, by language, in one report.
TEST(Translations, EveryLanguageTranslatesEveryText) {
    const nlohmann::json index = [] {
        std::ifstream in(localetest::kLocaleDir / "languages.json");
        return nlohmann::json::parse(in, nullptr, false);
    }();
    ASSERT_TRUE(index.contains("languages"));
    const std::set<std::string> english = localetest::idsOf(localetest::kLocaleDir / "en.json");
    ASSERT_FALSE(english.empty());
    std::string report;
    std::size_t missing = 0;
    for (std::size_t i = 1; i < index["languages"].size(); ++i) {
        const auto& language = index["languages"][i];
        const std::set<std::string> translated =
            localetest::idsOf(localetest::kLocaleDir / language["file"].get<std::string>());
        std::string list;
        std::size_t n = 0;
        for (const std::string& id : english)
            if (!translated.contains(id)) {
                list += "\n    \"" + id + "\"";
                ++n;
            }
        if (n)
            report += "\n  " + language["code"].get<std::string>() + " misses " + std::to_string(n) + " of " +
                      std::to_string(english.size()) + ":" + list;
        missing += n;
    }
    EXPECT_EQ(missing, 0u) << "texts without a translation:" << report;
}

}  // namespace
