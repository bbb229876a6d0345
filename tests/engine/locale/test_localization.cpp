// The localisation package: which language a name or code finds, what a spoilt language folder
// is refused for (one line naming the file and the field), translation and arguments, and the
// language chosen at start: the stored choice, else the device's preferences, else English.

#include "../core/TraceEvents.h"

#include "engine/core/Trace.h"
#include "engine/locale/Localization.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::locale::Language;
using engine::locale::Localization;

// Checks the language package against sample languages set in memory and against folders of JSON
// files written for a test. The package is one shared instance, so the fixture gives every test an
// in-memory store, a trace file in a temporary folder and, at the end, a reset. A test chooses a
// language by name, by code or through restore, and then looks at the package, the store and the
// trace, which have to agree. Refused choices and refused folders must leave the current language
// as it was.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        // The store is opened before it is bound, so the package finds a working store from the
        // first call on.
        store.openInMemory();
        binding = std::make_unique<engine::ScopedStoreBinding>(store);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("td_locale_" + std::to_string(::getpid()));
        fs::create_directories(root);
        engine::Trace::open((root / "trace.jsonl").string());
    }
    ~LocalizationTest() override {
        // The trace is closed before its folder is removed, and the package is reset because it
        // outlives the fixture: languages left in it would show up in the next test.
        engine::Trace::close();
        package().reset();
        fs::remove_all(root);
    }
    static Localization& package() { return Localization::instance(); }

    /// English, German, Portuguese (Brazil), French and French (Canada), and a disabled Klingon.
    void useSampleLanguages() {
        package().setLanguages({{"English", "en", true, {}},
                                {"German", "de", true, {{"Play", "Spielen"}}},
                                {"Portuguese (Brazil)", "pt-BR", true, {}},
                                {"French", "fr", true, {}},
                                {"French (Canada)", "fr-CA", true, {}},
                                {"Klingon", "tlh", false, {}}});
    }
    /// A language folder of the given files (name -> content).
    fs::path folder(const std::string& name, const std::map<std::string, std::string>& files) {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before the caller loads them.
        for (const auto& [file, text] : files) std::ofstream(dir / file) << text;
        return dir;
    }
    // Gives the language events in the order they were traced, as name and code, for example
    // "German/de".
    std::vector<std::string> tracedLanguages() {
        std::vector<std::string> out;
        for (const auto& e : enginetest::traceEvents(root / "trace.jsonl", "language"))
            out.push_back(e["name"].get<std::string>() + "/" + e["code"].get<std::string>());
        return out;
    }

    // Declared before binding, so it is destroyed after it and the binding never refers to a store
    // that is gone.
    engine::KeyValueStore store;
    std::unique_ptr<engine::ScopedStoreBinding> binding;
    fs::path root;
};

TEST_F(LocalizationTest, NamesAndCodesFindTheClosestEnabledLanguage) {
    useSampleLanguages();
    struct Case {
        const char* wanted;
        const char* found;  // nullptr: none
    };
    // The name or code is matched without regard to case, first whole and then without its region.
    // "de-AT" has no entry of its own and falls back to "de", while "fr-CA" finds its own entry
    // before plain French. A fragment such as "Eng" is not enough.
    const Case cases[] = {
        {"German", "German"},
        {"german", "German"},
        {"DE", "German"},
        {"de-AT", "German"},
        {"de_DE", "German"},
        {"German (Austria)", "German"},
        // A region on one side only, or two different regions.
        {"Portuguese", "Portuguese (Brazil)"},
        {"pt", "Portuguese (Brazil)"},
        {"pt-PT", "Portuguese (Brazil)"},
        {"Portuguese (Portugal)", "Portuguese (Brazil)"},
        {"pt-br", "Portuguese (Brazil)"},
        // The whole name or code before the bare language.
        {"fr-CA", "French (Canada)"},
        {"French (Canada)", "French (Canada)"},
        {"fr", "French"},
        {"fr-BE", "French"},
        {"French (Belgium)", "French"},
        // Disabled, unknown, empty, a fragment.
        {"Klingon", nullptr},
        {"tlh", nullptr},
        {"Deutsch", nullptr},
        {"", nullptr},
        {"Eng", nullptr},
        {"C", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const Language* l = package().findLanguage(c.wanted);
        if (!c.found) {
            // The message is evaluated only when the check fails, and then l is not null.
            EXPECT_EQ(l, nullptr) << l->name;
            EXPECT_FALSE(package().hasLanguage(c.wanted));
        } else {
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->name, c.found);
        }
    }
}

TEST_F(LocalizationTest, SwitchingStoresTheNameTracesItAndRetranslates) {
    useSampleLanguages();
    int changes = 0;
    const auto listener = package().changed.subscribe([&] { ++changes; });
    // Only growth is checked below, not by how much, so the package is free to raise the version
    // by more than one.
    const auto before = package().version();
    EXPECT_EQ(engine::locale::tr("Play"), "Play");

    // No language has the code de-CH, so German is found through its bare code. What gets stored
    // is the name of the language found, not the text that was asked for.
    ASSERT_TRUE(package().setCurrentLanguage("de-CH"));
    EXPECT_EQ(package().currentName(), "German");
    EXPECT_EQ(store.getString(std::string(Localization::kStoreKey), ""), "German");
    EXPECT_GT(package().version(), before);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine::locale::tr("Play"), "Spielen");
    EXPECT_EQ(engine::locale::tr("Quit"), "Quit");  // untranslated: English

    // An unknown or disabled language changes nothing.
    EXPECT_FALSE(package().setCurrentLanguage("Klingon"));
    // A refusal must not reach the store, the listener or the trace. The checks below therefore
    // still see German, one change and a single traced event.
    EXPECT_FALSE(package().setCurrentLanguage("xx"));
    EXPECT_EQ(package().currentName(), "German");
    EXPECT_EQ(store.getString(std::string(Localization::kStoreKey), ""), "German");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tracedLanguages(), std::vector<std::string>{"German/de"});
    package().changed.unsubscribe(listener);
}

TEST_F(LocalizationTest, RestoreTakesTheStoredChoiceThenTheDeviceThenTheDefault) {
    struct Case {
        const char* what;
        const char* stored;  // nullptr: nothing stored
        std::vector<std::string> device;
        const char* chosen;
    };
    // The device's order counts for more than an exact match: with xx-YY, pt-PT and de, the first
    // is unknown and the second finds Portuguese (Brazil), so de is never reached.
    const Case cases[] = {
        {"stored beats the device", "French", {"de-DE", "en-US"}, "French"},
        {"a stored name found loosely", "french (canada)", {}, "French (Canada)"},
        {"nothing stored: the first known preference", nullptr, {"xx-YY", "pt-PT", "de"}, "Portuguese (Brazil)"},
        {"a stored name no longer known: the device", "Klingon", {"de-AT"}, "German"},
        {"a stored name gone and no known preference: the default", "Esperanto", {"xx"}, "English"},
        {"nothing at all: the default", nullptr, {}, "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useSampleLanguages();
        // A new store for each case, so that a choice stored by one cannot decide the next.
        engine::KeyValueStore fresh;
        fresh.openInMemory();
        // Binds the new store in place of the fixture's for this pass. It is declared after the
        // store, so it is undone first.
        engine::ScopedStoreBinding bound(fresh);
        if (c.stored) fresh.setString(std::string(Localization::kStoreKey), c.stored);
        package().restore(c.device);
        EXPECT_EQ(package().currentName(), c.chosen);
        // Restoring stores nothing: a preference of the device is not a choice of the player.
        if (c.stored) EXPECT_EQ(fresh.getString(std::string(Localization::kStoreKey), ""), c.stored);
        else EXPECT_FALSE(fresh.hasKey(std::string(Localization::kStoreKey)));
        // The trace file grows over all the cases, so the last event is the one that belongs to
        // this case.
        const auto traced = tracedLanguages();
        ASSERT_FALSE(traced.empty());
        // Cuts the entry at the slash, so "French/fr" becomes "French".
        EXPECT_EQ(traced.back().substr(0, traced.back().find('/')), c.chosen);
    }
}

TEST_F(LocalizationTest, LoadsAFolderAndKeepsTheCurrentLanguageByName) {
    const fs::path dir =
        folder("good", {
                           {"languages.json", R"({"languages": [{"name": "English", "code": "en", "file": "en.json"},
                                             {"name": "German", "code": "de", "file": "de.json"},
                                             {"name": "Russian", "code": "ru", "file": "ru.json", "enabled": false}]})"},
                           {"en.json", R"({"texts": {"Level {0}": "Level {0}", "Play": "Play", "Coins": "Coins"}})"},
                           {"de.json", R"({"texts": {"Level {0}": "Stufe {0}", "Play": "Spielen"}})"},
                           {"ru.json", R"({"texts": {}})"},
                       });
    std::string error;
    ASSERT_TRUE(package().load(dir, error)) << error;
    ASSERT_TRUE(package().setCurrentLanguage("German"));
    // The German text is "Stufe {0}", and the first argument takes the place of {0}.
    EXPECT_EQ(engine::locale::tr("Level {0}", {"7"}), "Stufe 7");
    // The German file has no entry for this id, which is allowed: the id itself is the English
    // text and is shown instead.
    EXPECT_EQ(engine::locale::tr("Coins"), "Coins");
    // A disabled language may stand in the index, with its file, without being offered.
    EXPECT_FALSE(package().hasLanguage("ru"));
    // Loading again keeps German current.
    ASSERT_TRUE(package().load(dir, error)) << error;
    EXPECT_EQ(package().currentName(), "German");
}

TEST_F(LocalizationTest, ASpoiltFolderIsRefusedNamingTheFileAndFieldAndChangesNothing) {
    // A valid index and a valid English file that the cases share, so that a case differs from a
    // good folder in the one thing it spoils.
    const std::string index = R"({"languages": [{"name": "English", "code": "en", "file": "en.json"},
                                                {"name": "German", "code": "de", "file": "de.json"}]})";
    const std::string english = R"({"texts": {"Play": "Play", "Level {0}": "Level {0}"}})";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* error;  // a part of the one-line message
    };
    // Names and codes count as doubled regardless of case: "english" clashes with "English" and
    // "EN" with "en". The misspelt key is reported by the position of its entry, languages[0].
    const Case cases[] = {
        {"no index", {{"en.json", english}}, "locale/languages.json"},
        {"a language file missing", {{"languages.json", index}, {"en.json", english}}, "locale/de.json"},
        {"an id that is not an English text",
         {{"languages.json", index}, {"en.json", english}, {"de.json", R"({"texts": {"Quit": "Beenden"}})"}},
         "locale/de.json: texts.Quit: not an English text of locale/en.json"},
        {"a translation losing its argument",
         {{"languages.json", index}, {"en.json", english}, {"de.json", R"({"texts": {"Level {0}": "Stufe"}})"}},
         "the translation must keep the arguments of its id"},
        {"two languages of one name",
         {{"languages.json", R"({"languages": [{"name": "English", "code": "en", "file": "en.json"},
                                               {"name": "english", "code": "en-GB", "file": "en.json"}]})"},
          {"en.json", english}},
         "a second language of this name"},
        {"two languages of one code",
         {{"languages.json", R"({"languages": [{"name": "English", "code": "en", "file": "en.json"},
                                               {"name": "British", "code": "EN", "file": "en.json"}]})"},
          {"en.json", english}},
         "a second language of this code"},
        {"a path for a file",
         {{"languages.json", R"({"languages": [{"name": "English", "code": "en", "file": "../en.json"}]})"}},
         "a file name beside languages.json"},
        {"the default disabled",
         {{"languages.json",
           R"({"languages": [{"name": "English", "code": "en", "file": "en.json", "enabled": false}]})"},
          {"en.json", english}},
         "the default (first) language cannot be disabled"},
        {"a misspelt key",
         {{"languages.json", R"({"languages": [{"name": "English", "code": "en", "flie": "en.json"}]})"}},
         "languages[0]"},
        {"no language at all", {{"languages.json", R"({"languages": []})"}}, "locale/languages.json: languages"},
    };
    // Numbers the folders, so that files written for one case cannot fill a gap that another case
    // leaves on purpose.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the starting state again for every case, so a load that wrongly went through in one
        // of them does not spoil the checks of the next.
        useSampleLanguages();
        ASSERT_TRUE(package().setCurrentLanguage("German"));
        std::string error;
        // The folder on disk is called bad0, bad1 and so on, yet the expected messages say
        // "locale/": the message names files by their place in the package, not by the path given.
        EXPECT_FALSE(package().load(folder("bad" + std::to_string(n++), c.files), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message has to fit on one line, however many things are wrong with the folder.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // What it had stays: the six sample languages, German current.
        EXPECT_EQ(package().languages().size(), 6u);
        EXPECT_EQ(package().currentName(), "German");
    }
}

}  // namespace
