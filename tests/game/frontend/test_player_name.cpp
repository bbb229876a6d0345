// The player's name: the generated placeholder on the main menu, what play stores, the stored
// name shown as plain text on the next visit, and the enter-name page's refusals and its cut
// to the field's limit.
#include "MenuFixture.h"

#include "engine/core/Random.h"
#include "engine/store/Store.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/EnterNamePage.h"
#include "tandem/frontend/Menu.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/PlayerName.h"


using namespace tandem;
using menutest::MenuSceneTest;

namespace {

// Follows a player's name from typing to storage and back on two pages that keep it under separate
// store keys. On the main menu, a test types into the field object, presses play by its scene
// path, then goes through the garage and back so that the page reads the store again. The
// enter-name tests work the same way on one page that is reopened for each case. The helpers reach
// the pages through their static instances, so the scene has to be built first.
class PlayerNameTest : public MenuSceneTest {
protected:
    engine::ui::InputField& field() { return *Menu::instance->inputFieldObj; }
    std::string placeholder() { return Menu::instance->placeHolder->text(); }
    std::string storedName() { return store.getString(Menu::myNameStrKey); }
    /// Back to the main menu from the garage, as the "Back" button does.
    void showMenuAgain() {
        // Leaving for the garage first makes Open_Menu a real new showing, which redraws the
        // placeholder and reloads the stored name.
        PageHandler::instance->Open_Upgrade();
        PageHandler::instance->Open_Menu();
    }
};

}  // namespace

TEST_F(PlayerNameTest, AFreshInstallationShowsAGeneratedNameAndPlayKeepsIt) {
    build();
    EXPECT_EQ(field().text(), "");
    const std::string generated = placeholder();
    const std::string prefix = "Player_";
    // rfind from position 0 can match only at the start, so this is a starts-with test. It is
    // fatal because substr below throws when the text is shorter than the prefix.
    ASSERT_EQ(generated.rfind(prefix, 0), 0u) << generated;
    const std::string digits = generated.substr(prefix.size());
    // stoi would accept "12abc" as 12 or "-5" as a number, so the whole tail must be digits before
    // it is converted.
    ASSERT_TRUE(!digits.empty() && digits[0] != '0' &&
                digits.find_first_not_of("0123456789") == std::string::npos)
        << generated;
    const int n = std::stoi(digits);
    EXPECT_GE(n, PlayerName::kFirstNumber);
    // The range is half open: kFirstNumber can be drawn, kEndNumber cannot.
    EXPECT_LT(n, PlayerName::kEndNumber);
    EXPECT_TRUE(shown("Canvas/menuPage/inputFieldObj/Placeholder"));
    EXPECT_TRUE(storedName().empty()) << "showing the page stores nothing";

    press("Canvas/menuPage/playBtn");
    // Nothing was typed, so play falls back on the placeholder and the name the player saw is the
    // one kept.
    EXPECT_EQ(storedName(), generated);
    showMenuAgain();
    EXPECT_EQ(field().text(), generated) << "from then on the name is in the field";
}

TEST_F(PlayerNameTest, EachShowingDrawsANewNumberWhileNoNameIsStored) {
    // With a fixed seed the five draws are the same in each run, so the test cannot fail on a
    // chance repeat.
    engine::Random::seed(7);
    build();
    std::vector<std::string> seen{placeholder()};
    for (int i = 0; i < 4; ++i) {
        showMenuAgain();
        seen.push_back(placeholder());
    }
    // unique drops only neighbouring duplicates, hence the sort; it returns the end when nothing
    // was dropped.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "five showings, five draws";
    EXPECT_TRUE(storedName().empty());
}

TEST_F(PlayerNameTest, PlayStoresTheFieldExactlyAsTypedAndTheNextVisitShowsItAsText) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"   ", "   "},  // blanks only: the main menu never refuses a name
        {" Bo b ", " Bo b "},
        {"<b>{0}%s</b>", "<b>{0}%s</b>"},              // shown as text, never interpreted
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},  // the field holds 16 characters
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        field().setText(c.typed);
        press("Canvas/menuPage/playBtn");
        EXPECT_EQ(storedName(), c.stored);
        showMenuAgain();
        EXPECT_EQ(field().text(), c.stored);
        // The text component is compared as well as the field's value, so tags or braces lost on
        // the way to the display would show up here.
        EXPECT_EQ(field().textComponent()->text(), c.stored);
    }
}

TEST_F(PlayerNameTest, AStoredNameLongerThanTheFieldIsCutWhenShown) {
    store.setString(Menu::myNameStrKey, "Ölaf-the-very-long-name");
    build();
    // The 23 characters are cut to 16. Ö takes two bytes in UTF-8, so a cut at 16 bytes would also
    // lose the final "o".
    EXPECT_EQ(field().text(), "Ölaf-the-very-lo");
    EXPECT_EQ(storedName(), "Ölaf-the-very-long-name") << "showing stores nothing";
}

TEST(PlayerNameCut, CutsWholeCharactersOnly) {
    struct Case {
        const char* text;
        int limit;
        const char* cut;
    };
    // A limit of 0 means no limit. Limits count characters, not bytes: "a€b" cut to 2 keeps four
    // bytes, one for "a" and three for "€".
    const Case cases[] = {{"abc", 0, "abc"}, {"abc", 3, "abc"}, {"abcd", 3, "abc"}, {"", 4, ""},
                          {"äöüß", 2, "äö"}, {"a€b", 2, "a€"},  {"🚗🚗🚗", 1, "🚗"},    {"naïve", 3, "naï"}};
    for (const Case& c : cases) EXPECT_EQ(PlayerName::CutToLimit(c.text, c.limit), c.cut) << c.text << " " << c.limit;
}

// ---- the enter-name page ----

namespace {

class EnterNameTest : public MenuSceneTest {
protected:
    void SetUp() override {
        build();
        page_ = find("Canvas/EnterNamePage");
        // A fatal failure in SetUp keeps the test body from running, so page_ can be used there
        // without a null check.
        ASSERT_NE(page_, nullptr);
        page_->setActive(true);
        ASSERT_NE(EnterNamePage::instance.get(), nullptr);
    }
    EnterNamePage& enterName() { return *EnterNamePage::instance.get(); }
    bool errorShown() { return enterName().errorMsg->activeSelf(); }

    engine::GameObject* page_ = nullptr;
};

}  // namespace

TEST_F(EnterNameTest, OpensWithTheErrorHidden) {
    EXPECT_EQ(EnterNamePage::instance.get(), page_->getComponent<EnterNamePage>());
    EXPECT_FALSE(errorShown());
}

TEST_F(EnterNameTest, ContinueRefusesABlankEntryAndStoresAnyOtherCutToTheField) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        {"", false, ""},          {"    ", false, ""},  // blanks only are refused here
        {" \t ", false, ""},      {"Alice", true, "Alice"},
        {" Bob ", true, " Bob "}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, "ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        // An accepted name closes the page and a refused one leaves the error up, so each case
        // clears the store, reopens the page and hides the error, whatever ran before it.
        store.setString(EnterNamePage::MyNameStrKey, "");
        page_->setActive(true);
        enterName().errorMsg->setActive(false);
        enterName().nameField->setText(c.typed);
        press("Canvas/EnterNamePage/box/ContinueButtonClicked");
        EXPECT_EQ(page_->activeSelf(), !c.accepted);
        EXPECT_EQ(errorShown(), !c.accepted);
        EXPECT_EQ(store.getString(EnterNamePage::MyNameStrKey), c.stored);
        EXPECT_EQ(EnterNamePage::MyNameStr(), c.stored);
    }
    EXPECT_TRUE(store.getString(Menu::myNameStrKey).empty()) << "the two names are kept apart";
}

TEST_F(EnterNameTest, AnAcceptedNameHidesAnEarlierError) {
    // The field is still empty, so this first press is refused and raises the error that the
    // second press must clear.
    press("Canvas/EnterNamePage/box/ContinueButtonClicked");
    ASSERT_TRUE(errorShown());
    enterName().nameField->setText("Zoe");
    press("Canvas/EnterNamePage/box/ContinueButtonClicked");
    EXPECT_FALSE(errorShown());
    EXPECT_FALSE(page_->activeSelf());
    EXPECT_EQ(EnterNamePage::MyNameStr(), "Zoe");
}
