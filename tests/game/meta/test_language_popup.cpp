// The language popup on the real boot scene: shown through the hub's event, one flag button per
// flag image built once, the highlighter on the current language 2 s after the first showing,
// a press switching the language 0.1 s later with its analytics event, and the edge cases of
// unknown and repeated flag names, an early close and presses in quick succession.

#include "../../engine/store/StoreTestSupport.h"
#include "BootFixture.h"

#include "engine/locale/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tandem/meta/Flag.h"
#include "tandem/meta/LanguageFlags.h"
#include "tandem/meta/LanguageSelection.h"

namespace {

using engine::locale::Localization;
using tandem::LanguageSelection;

constexpr const char* kPopup = "languageSelectionPopup";
constexpr const char* kGrid = "languageSelectionPopup/panel/popup";

class LanguagePopupTest : public boottest::BootTest {
protected:
    LanguagePopupTest() {
        // German translates the name "French": a flag's label must still read (and select) "French".
        Localization::instance().setLanguages(
            {{"English", "en", true, {}},
             {"German", "de", true, {{"French", "Französisch"}, {"Language", "Sprache"}}},
             {"French", "fr", true, {}}});
    }
    ~LanguagePopupTest() override {
        tandem::LanguageFlags::setShared(nullptr);
        Localization::instance().reset();
    }

    /// A later run at the menu with these flag images, the popup not yet shown.
    void reachMenu(const std::vector<std::string>& names) {
        auto flags = std::make_shared<tandem::LanguageFlags>();
        for (const std::string& n : names) flags->flags.push_back({n, engine::ui::Sprite::solid(glm::vec4(1.0f))});
        tandem::LanguageFlags::setShared(flags);
        bootAccepted();
        t.runFor(3.5);
        ASSERT_EQ(sceneName(), "MainMenu");
    }
    /// The menu's language button's request; two frames for the popup's start and its buttons'.
    void open() {
        hub().onLanguagePopupShow.raise();
        t.frames(2);
        ASSERT_TRUE(shown(kPopup));
    }
    void close() {
        press("languageSelectionPopup/panel/closeBtn");
        ASSERT_FALSE(shown(kPopup));
    }
    LanguageSelection& selection() {
        return *t.world().findIncludingInactive(kPopup)->getComponent<LanguageSelection>();
    }
    /// The flag buttons, in the grid's order.
    std::vector<engine::GameObject*> buttons() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : t.world().findIncludingInactive(kGrid)->transform().children())
            out.push_back(&c->gameObject());
        return out;
    }
    /// The button the highlighter is shown on, or nullptr.
    engine::GameObject* marked() {
        engine::GameObject* h = selection().highlighter.get();
        if (!h || !h->activeInHierarchy() || !h->transform().parent()) return nullptr;
        return &h->transform().parent()->gameObject();
    }
    /// A press of a button without waiting, as a finger's click calls it.
    static void click(engine::GameObject& button) { button.getComponent<engine::ui::Button>()->onClick().invoke(); }
    std::vector<std::string> languageEvents() {
        std::vector<std::string> out;
        for (const auto& e : events("analytics"))
            if (e["name"].get<std::string>().starts_with("Language_"))
                out.push_back(e["name"].get<std::string>() + "|" + e["param"].get<std::string>() + "|" +
                              e["value"].get<std::string>());
        return out;
    }
    static std::string current() { return Localization::instance().currentName(); }
};

TEST_F(LanguagePopupTest, BuildsOneButtonPerFlagAndMarksTheCurrentLanguageTwoSecondsAfterTheFirstShowing) {
    reachMenu({"English", "German", "French"});
    ASSERT_TRUE(Localization::instance().setCurrentLanguage("German"));
    open();
    const auto b = buttons();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(selection().flagsName, (std::vector<std::string>{"English", "German", "French"}));
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i]->name(), selection().flagsName[i]);
        const auto* flag = b[i]->getComponent<tandem::Flag>();
        EXPECT_EQ(flag->flagName, selection().flagsName[i]);
        // The label is the name as it stands, in whatever language the interface is.
        EXPECT_EQ(flag->flagTxt->text(), selection().flagsName[i]);
        EXPECT_FALSE(flag->flagTxt->localized());
    }
    // Both waits are real time: a paused game (time scale 0) does not hold them up.
    engine::Time::setTimeScale(0.0);
    t.runFor(1.8);
    EXPECT_EQ(marked(), nullptr);
    t.runFor(0.4);
    EXPECT_EQ(marked(), b[1]);
    click(*b[2]);
    t.runFor(0.2);
    EXPECT_EQ(current(), "French");
    engine::Time::setTimeScale(1.0);
}

TEST_F(LanguagePopupTest, APressSwitchesTheLanguageWithItsEventAndMovesTheHighlighter) {
    reachMenu({"English", "German", "French"});
    open();
    t.runFor(2.2);
    const auto b = buttons();
    ASSERT_EQ(marked(), b[0]);

    press(std::string(kGrid) + "/German");
    t.runFor(0.1);
    EXPECT_EQ(current(), "German");
    EXPECT_EQ(store.getString(std::string(Localization::kStoreKey), ""), "German");
    EXPECT_EQ(marked(), b[1]);
    EXPECT_EQ(languageEvents(), std::vector<std::string>{"Language_German|Language_|"});
    // The title follows the language; the labels stay the languages' own names.
    EXPECT_EQ(t.world().find("languageSelectionPopup/panel/title")->getComponent<engine::ui::Text>()->text(),
              "Sprache");
    EXPECT_EQ(b[2]->getComponent<tandem::Flag>()->flagTxt->text(), "French");

    // The French flag's name, read back from its label while German is current, is still "French".
    press(std::string(kGrid) + "/French");
    t.runFor(0.1);
    EXPECT_EQ(current(), "French");
    EXPECT_EQ(marked(), b[2]);
}

TEST_F(LanguagePopupTest, AFlagOfNoKnownLanguageChangesNothingButALogLine) {
    reachMenu({"English", "Klingon", "German"});
    open();
    t.runFor(2.2);
    const auto b = buttons();
    ASSERT_EQ(marked(), b[0]);
    const std::size_t writes = events("store").size();
    {
        storetest::LogCapture log;
        press(std::string(kGrid) + "/Klingon");
        t.runFor(0.2);
        EXPECT_EQ(log.count("Language name not matched : Klingon"), 1) << log.text();
    }
    EXPECT_EQ(current(), "English");
    EXPECT_EQ(marked(), b[0]);
    EXPECT_TRUE(languageEvents().empty());
    EXPECT_EQ(events("store").size(), writes);
    EXPECT_TRUE(events("language").empty());
}

TEST_F(LanguagePopupTest, ClosedWithinTwoSecondsNothingIsMarkedUntilTheNextPressAndReopeningBuildsNoSecondSet) {
    reachMenu({"English", "German", "French"});
    open();
    t.runFor(1.0);
    close();
    t.runFor(2.0);
    EXPECT_EQ(marked(), nullptr);

    // Shown again (even after a scene change): the same three buttons, still nothing marked.
    t.engine.scenes().loadSceneNow("InGame");
    t.frames(1);
    open();
    t.runFor(3.0);
    const auto b = buttons();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(selection().flagsName.size(), 3u);
    EXPECT_EQ(marked(), nullptr);

    press(std::string(kGrid) + "/German");
    t.runFor(0.1);
    EXPECT_EQ(current(), "German");
    EXPECT_EQ(marked(), b[1]);
    close();
    open();
    EXPECT_EQ(buttons().size(), 3u);
}

TEST_F(LanguagePopupTest, TwoFlagsOfOneNameEachApplyItAndTakeTheHighlighter) {
    reachMenu({"English", "German", "German"});
    open();
    t.runFor(2.2);
    const auto b = buttons();
    ASSERT_EQ(b.size(), 3u);
    click(*b[2]);
    t.runFor(0.2);
    EXPECT_EQ(current(), "German");
    EXPECT_EQ(marked(), b[2]);
    click(*b[1]);
    t.runFor(0.2);
    EXPECT_EQ(marked(), b[1]);
    EXPECT_EQ(languageEvents(), (std::vector<std::string>{"Language_German|Language_|", "Language_German|Language_|"}));
}

TEST_F(LanguagePopupTest, PressesDuringAPendingWaitEachApplyInOrder) {
    reachMenu({"English", "German", "French"});
    open();
    t.runFor(2.2);
    const auto b = buttons();
    click(*b[1]);
    t.frames(1);
    click(*b[2]);
    click(*b[0]);
    EXPECT_EQ(current(), "English");  // nothing before its 0.1 s
    t.runFor(0.3);
    std::vector<std::string> switched;
    for (const auto& e : events("language")) switched.push_back(e["name"]);
    EXPECT_EQ(switched, (std::vector<std::string>{"German", "French", "English"}));
    EXPECT_EQ(languageEvents(), (std::vector<std::string>{"Language_German|Language_|", "Language_French|Language_|",
                                                          "Language_English|Language_|"}));
    EXPECT_EQ(current(), "English");
    EXPECT_EQ(marked(), b[0]);
}

}  // namespace
