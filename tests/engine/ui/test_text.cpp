// Text measuring and wrapping with the real font, and the `text` and `page` trace events.
#include "UiTest.h"

#include "engine/locale/Localization.h"
#include "engine/ui/Font.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace engine;
using namespace engine::ui;
using uitest::TraceCapture;
using uitest::UiFixture;

namespace {
// Checks how texts are measured, wrapped, rendered, traced and translated. Many box widths are
// taken from Fonts::measure rather than written as numbers, so the expected breaks follow the font
// in use. The base fixture skips its tests when the font is absent and builds labels of a given
// width; a second one adds an English and a German table. Font paths and languages are shared by
// the whole process, so tests that change them put them back. Trace tests start capturing before
// they build their widgets, then compare the events in order.
struct TextFixture : UiFixture {
    void SetUp() override {
        if (!Fonts::available()) GTEST_SKIP() << "font " << uitest::kFont << " missing";
    }
    // Wrapping is left at its default, which the wrapping tests need to be on.
    Text& text(float width, const std::string& s, float size = 40.0f) {
        Canvas& c = canvas();
        auto& o = element(c.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {width, 200.0f}).gameObject();
        Text& t = o.addComponent<Text>();
        t.setFontSize(size);
        t.setText(s);
        return t;
    }
};
}  // namespace

// Suites are named after what they test.
using TextLayout = TextFixture;
using TextTrace = UiFixture;

TEST_F(TextLayout, MeasureScalesWithSizeAndGrowsWithText) {
    const float a = Fonts::measure("Loading", 40.0f);
    EXPECT_GT(a, 40.0f);
    EXPECT_NEAR(Fonts::measure("Loading", 80.0f), 2.0f * a, 1e-3f);
    EXPECT_GT(Fonts::measure("Loading...", 40.0f), a);
    EXPECT_GT(Fonts::lineHeight(40.0f), 40.0f);
}

TEST_F(TextLayout, WrapsAtSpacesWithinTheRectWidth) {
    const std::string s = "Dont brake the chain until finish.";
    // Width of the whole sentence on one line: one unit more must hold it, while the loop below
    // stays under it, so each pass has to wrap.
    const float full = Fonts::measure(s, 40.0f);
    struct Case {
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {full + 1.0f, {s}},
        {Fonts::measure("Dont brake the chain", 40.0f) + 1.0f, {"Dont brake the chain", "until finish."}},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.width, s).lines(), c.lines) << c.width;
    // At any width: every line fits, nothing is lost, and no line could have taken the next word.
    for (float width = 120.0f; width < full; width += 37.0f) {
        Text& t = text(width, s);
        const auto& ls = t.lines();
        std::string joined;
        for (std::size_t i = 0; i < ls.size(); ++i) {
            EXPECT_LE(t.measure(ls[i]), width + 0.01f) << ls[i];
            if (i + 1 < ls.size()) {
                // When the next line is a single word, find gives npos and substr takes the whole
                // line.
                const std::string next = ls[i + 1].substr(0, ls[i + 1].find(' '));
                EXPECT_GT(t.measure(ls[i] + " " + next), width) << ls[i] << " | " << next;
            }
            // Wrapping swallows the space at each break; putting one back per break gives s again
            // only if no word was lost or doubled.
            joined += (i ? " " : "") + ls[i];
        }
        EXPECT_EQ(joined, s) << width;
    }
}

TEST_F(TextLayout, NewlinesAlwaysBreakAndWrapOffKeepsOneLine) {
    Text& t = text(100.0f, "Ai Speed is 82 Maintain The Same Speed.");
    t.setWrap(false);
    EXPECT_EQ(t.lines().size(), 1u);
    t.setText("3\n2\n\nGO!");
    // Wrapping is still off, so these breaks come from the three newlines alone; the doubled one
    // leaves an empty line.
    EXPECT_EQ(t.lines(), (std::vector<std::string>{"3", "2", "", "GO!"}));
}

TEST_F(TextLayout, LongWordsBreakBetweenCharactersNeverInsideOne) {
    // Multi-byte characters: a break must never cut a UTF-8 sequence.
    const std::string word = "ÄÖÜßéèçñÅØÆ€ÄÖÜßéèçñ";
    // The box takes the first four characters, and the spare half unit is too little for a fifth.
    Text& t = text(Fonts::measure("ÄÖÜß", 40.0f) + 0.5f, word);
    const auto& ls = t.lines();
    ASSERT_GE(ls.size(), 5u);
    std::string joined;
    for (const std::string& l : ls) {
        // An empty line would be a break that placed no character.
        EXPECT_FALSE(l.empty());
        EXPECT_LE(t.measure(l), t.rect().size().x + 0.01f);
        joined += l;
    }
    EXPECT_EQ(joined, word);
    // Counts characters, not bytes: the four here take eight bytes in UTF-8.
    EXPECT_EQ(utf8Length(ls[0]), 4u);
}

TEST_F(TextLayout, RelayoutWhenTheRectNarrows) {
    Text& t = text(2000.0f, "Be the first to win the race.!!!");
    EXPECT_EQ(t.lines().size(), 1u);
    t.rect().setSizeDelta({Fonts::measure("Be the first to", 40.0f) + 1.0f, 200.0f});
    // No text is set after the resize, so the change of width alone must cause the new layout. The
    // rest, "win the race.!!!", is wider than "Be the first to" and wraps once more, which makes
    // three lines.
    EXPECT_EQ(t.lines().size(), 3u);
    const glm::vec2 pref = t.preferredSize();
    EXPECT_NEAR(pref.y, 3.0f * t.lineHeight(), 1e-3f);
}

TEST_F(TextLayout, RenderedLinesDroppedAfterUploadComeBackTheSame) {
    const TextBlock block = Fonts::render({"Level 12", "gy"}, 32, true, HAlign::Center);
    ASSERT_TRUE(block.sprite);
    const std::vector<std::uint8_t> first = block.sprite->pixels();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(block.sprite->width() * block.sprite->height() * 4));
    // Partly covered glyph edges give values between 0 and 255, which a blank picture would not
    // have.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](std::uint8_t v) { return v != 0 && v != 255; }));
    // The drawing code drops them once they are on the GPU; a new context wants them again.
    EXPECT_TRUE(block.sprite->repaintable());
    block.sprite->dropPixels();
    EXPECT_FALSE(block.sprite->hasPixels());
    EXPECT_EQ(block.sprite->pixels(), first);
    // Lines without any characters give no sprite, so the pointer has to be tested before use.
    EXPECT_FALSE(Fonts::render({"", ""}, 32, false, HAlign::Left).sprite);
}

// Texts of every size share one painting face per weight, set to each size in turn: what is
// painted between must change neither a text's picture nor its repainting, nor the metrics.
TEST_F(TextLayout, TextsOfOtherSizesPaintedBetweenLeaveATextAndTheMetricsAsTheyWere) {
    const float width = Fonts::measure("Garage 42", 30.0f);
    const TextBlock first = Fonts::render({"Garage 42"}, 30, false, HAlign::Left);
    ASSERT_TRUE(first.sprite);
    const std::vector<std::uint8_t> pixels = first.sprite->pixels();
    first.sprite->dropPixels();
    // The list ends on 57, so the last size painted before the repaint is not the 30 that the
    // first text needs.
    for (const int px : {12, 90, 30, 57})
        for (const bool bold : {false, true}) ASSERT_TRUE(Fonts::render({"Play"}, px, bold, HAlign::Left).sprite);
    EXPECT_EQ(first.sprite->pixels(), pixels);  // repainted at its own size
    const TextBlock again = Fonts::render({"Garage 42"}, 30, false, HAlign::Left);
    EXPECT_EQ(again.lineSkip, first.lineSkip);
    EXPECT_EQ(again.sprite->width(), first.sprite->width());
    EXPECT_EQ(again.sprite->pixels(), pixels);
    const TextBlock big = Fonts::render({"Garage 42"}, 60, false, HAlign::Left);
    // Twice the size should come out about twice as wide; asking for one and a half leaves room
    // for rounding.
    EXPECT_GT(big.sprite->width(), first.sprite->width() * 3 / 2);
    EXPECT_FLOAT_EQ(Fonts::measure("Garage 42", 30.0f), width);
}

TEST(TextWithoutFont, LayoutStillWorksWithHalfEmCharacters) {
    Fonts::setPaths("/nonexistent/font.ttf");
    EXPECT_FALSE(Fonts::available());
    // Half the font size per character: 4 x 5 = 20.
    EXPECT_FLOAT_EQ(Fonts::measure("abcd", 10.0f), 20.0f);
    // Even "ab cd" is 5 x 5 = 25 wide, just over the limit of 24, so no two words share a line.
    EXPECT_EQ(Fonts::wrap("ab cd ef", 10.0f, false, 24.0f), (std::vector<std::string>{"ab", "cd", "ef"}));
    // The path holds for the whole process; left as it was, later tests built on TextFixture would
    // skip themselves.
    Fonts::setPaths(uitest::kFont);
}

TEST_F(TextTrace, TracedTextWritesWhenFirstShownAndOnEachChangeWhileShown) {
    TraceCapture trace;
    Canvas& c = canvas();
    auto& page = element(c.gameObject(), "levelFailPage", {0.5f, 0.5f}, {0, 0}, {400, 400}).gameObject();
    auto& label = element(page, "countDownTxt", {0.5f, 0.5f}, {0, 0}, {400, 100}).gameObject();
    // Hidden before the Text is added, so its first string is set while nothing shows.
    page.setActive(false);
    Text& t = label.addComponent<Text>();
    t.setTraced(true);
    t.setText("3");  // not shown yet: nothing
    EXPECT_TRUE(trace.events("text").empty());
    page.setActive(true);
    t.setText("3");  // unchanged: nothing more
    t.setText("2");
    page.setActive(false);
    t.setText("1");  // hidden: written when shown again
    page.setActive(true);
    page.setActive(false);
    page.setActive(true);  // same text as last written: nothing

    const auto ev = trace.events("text");
    // "3" is written on the first showing, "2" while shown and "1" on the second showing.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0]["path"], "Canvas/levelFailPage/countDownTxt");
    EXPECT_EQ(ev[0]["text"], "3");
    EXPECT_EQ(ev[1]["text"], "2");
    EXPECT_EQ(ev[2]["text"], "1");
}

TEST_F(TextTrace, AShownLocalisedTextTracesItsNewTranslationOnASwitchWithoutBeingDrawn) {
    TraceCapture trace;
    auto& package = engine::locale::Localization::instance();
    package.setLanguages({{"English", "en", true, {}}, {"German", "de", true, {{"Free Gifts", "Gratisgeschenke"}}}});
    Canvas& c = canvas();
    auto& page = element(c.gameObject(), "giftPopup", {0.5f, 0.5f}, {0, 0}, {400, 400}).gameObject();
    auto& label = element(page, "title", {0.5f, 0.5f}, {0, 0}, {400, 100}).gameObject();
    Text& t = label.addComponent<Text>();
    t.setTraced(true);
    t.setKey("Free Gifts");
    // Same words as the title, but set as plain text, so the language switches must leave it alone
    // and give it one event only.
    Text& plain = element(page, "name", {0.5f, 0.5f}, {0, 0}, {400, 100}).gameObject().addComponent<Text>();
    plain.setTraced(true);
    plain.setText("Free Gifts");
    package.setCurrentLanguage("German");
    page.setActive(false);
    package.setCurrentLanguage("English");  // hidden: written when shown again
    package.setCurrentLanguage("German");
    // The title is German again by now, the same as last written, so showing it adds no third
    // event.
    page.setActive(true);

    std::vector<std::string> titles, names;
    // Whatever is not the title lands in names, so a stray event from another label would fail the
    // test too.
    for (const auto& e : trace.events("text"))
        (e["path"] == "Canvas/giftPopup/title" ? titles : names).push_back(e["text"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Free Gifts", "Gratisgeschenke"}));
    EXPECT_EQ(names, std::vector<std::string>{"Free Gifts"});
    package.reset();
}

TEST_F(TextTrace, PageMarkersTraceShowAndHideButNotDestruction) {
    TraceCapture trace;
    Canvas& c = canvas();
    auto& menu = element(c.gameObject(), "menuPage", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject();
    auto& popup = element(menu, "levelTypePage", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject();
    world().beginBuild();
    menu.addComponent<PageMarker>();
    popup.addComponent<PageMarker>();
    // The popup is inactive before the build ends, so at first only the menu reports being shown;
    // the popup's first event comes from the setActive(true) after the build.
    popup.setActive(false);
    world().endBuild();
    popup.setActive(true);
    menu.setActive(false);  // hides the popup with it
    menu.setActive(true);
    // Both pages are shown at this point, so a marker that reported its destruction would push the
    // list past six events.
    world().destroy(c.gameObject());
    t.frames(1);

    const auto ev = trace.events("page");
    struct Expect {
        const char* path;
        bool shown;
    };
    // A parent reports before its child, on hiding as well as on showing.
    const Expect want[] = {{"Canvas/menuPage", true},  {"Canvas/menuPage/levelTypePage", true},
                           {"Canvas/menuPage", false}, {"Canvas/menuPage/levelTypePage", false},
                           {"Canvas/menuPage", true},  {"Canvas/menuPage/levelTypePage", true}};
    ASSERT_EQ(ev.size(), std::size(want));
    for (std::size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i]["path"], want[i].path) << i;
        EXPECT_EQ(ev[i]["shown"], want[i].shown) << i;
    }
}

// Localised texts: English ids translated by the current language, retranslated on a switch,
// and shrinking to fit their box.
namespace {
struct LocalisedText : TextFixture {
    void SetUp() override {
        // A skip in the base SetUp returns from that function only, so the languages below are set
        // even then.
        TextFixture::SetUp();
        // English needs no entries, because an id without a translation shows as it stands.
        locale::Language en{"English", "en", true, {}};
        locale::Language de{"German", "de", true, {{"PLAY", "SPIELEN"}, {"LEVEL {0}", "LEVEL {0}"},
                                                   {"Reward in {0}", "Belohnung in {0}"},
                                                   {"SETTINGS", "EINSTELLUNGEN"},
                                                   {"OPTIONS", "EINSTELLUNGSMÖGLICHKEITEN"}}};
        locale::Localization::instance().setLanguages({en, de});
    }
    void TearDown() override { locale::Localization::instance().reset(); }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper,
    // not the test that called it.
    static void speak(const char* name) { ASSERT_TRUE(locale::Localization::instance().setCurrentLanguage(name)); }
};
}  // namespace

TEST_F(LocalisedText, FollowsTheLanguageUntilMadePlain) {
    Text& play = text(400.0f, "");
    play.setKey("PLAY");
    Text& reward = text(400.0f, "");
    // The argument is kept with the key, so a switch can fill the German pattern anew: "Belohnung
    // in {0}" with "3" gives "Belohnung in 3".
    reward.setKey("Reward in {0}", {"3"});
    Text& untranslated = text(400.0f, "");
    untranslated.setKey("CONTINUE");
    EXPECT_EQ(play.text(), "PLAY");
    speak("German");
    EXPECT_EQ(play.text(), "SPIELEN");
    EXPECT_EQ(reward.text(), "Belohnung in 3");
    EXPECT_EQ(untranslated.text(), "CONTINUE");  // no translation: the English id shows
    reward.setKey("Reward in {0}", {"2"});
    EXPECT_EQ(reward.text(), "Belohnung in 2");
    play.setText("Jcura");  // a name: plain from now on
    speak("English");
    EXPECT_EQ(play.text(), "Jcura");
    EXPECT_FALSE(play.localized());
    // Still keyed, and built from the latest argument, 2, not the first.
    EXPECT_EQ(reward.text(), "Reward in 2");
}

TEST_F(LocalisedText, ATracedTextWritesItsNewTranslationWhenLaidOut) {
    TraceCapture trace;
    Text& t = text(400.0f, "");
    t.setTraced(true);
    t.setKey("PLAY");
    speak("German");
    t.lines();
    const auto ev = trace.events("text");
    // The switch and the layout together must write the translation once, not twice.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["text"], "PLAY");
    EXPECT_EQ(ev[1]["text"], "SPIELEN");
}

TEST_F(LocalisedText, ALongerTranslationShrinksToFitButNotBelowItsMinimum) {
    // Four units of slack let the English word fit at 40, while the longer German one does not.
    const float width = Fonts::measure("SETTINGS", 40.0f) + 4.0f;
    Text& t = text(width, "");
    t.setMinFontSize(20.0f);
    t.setWrap(false);
    t.setKey("SETTINGS");
    EXPECT_FLOAT_EQ(t.fittedFontSize(), 40.0f);
    EXPECT_TRUE(t.fits());
    speak("German");
    const float fitted = t.fittedFontSize();
    EXPECT_LT(fitted, 40.0f);
    EXPECT_GE(fitted, 20.0f);
    EXPECT_TRUE(t.fits()) << fitted;
    // The measured width follows the fitted size; at 40 this word would be wider than the box.
    EXPECT_LE(t.measure(t.lines()[0]), width + 0.5f);

    // Without a minimum it keeps its size and reports that it does not fit.
    Text& fixed = text(width, "");
    fixed.setWrap(false);
    // German is still the current language, so the long word shows at once.
    fixed.setKey("SETTINGS");
    EXPECT_FLOAT_EQ(fixed.fittedFontSize(), 40.0f);
    EXPECT_FALSE(fixed.fits());
    speak("English");
    // The fit starts again from the size that was set, not from the shrunken one.
    EXPECT_FLOAT_EQ(t.fittedFontSize(), 40.0f);  // back to its own size
}

TEST_F(LocalisedText, AWordCutInTwoDoesNotCountAsFitting) {
    // Wrapping would cut the long word; the text shrinks until the word fits on one line.
    const float width = Fonts::measure("EINSTELLUNGS", 40.0f);
    Text& t = text(width, "");
    t.setMinFontSize(10.0f);
    t.setKey("OPTIONS");
    speak("German");
    EXPECT_TRUE(t.fits());
    // Twelve of the word's 25 letters fill the box at 40, so it needs a size of roughly 20, well
    // above the minimum of 10. One line shows that it shrank instead of being cut.
    EXPECT_EQ(t.lines().size(), 1u);
}
