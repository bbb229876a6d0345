// The language popup's flag file: the shipped one gives every language of the package one
// painted 3:2 flag with its border, and a spoilt one is refused naming the file and the field.

#include "engine/locale/Localization.h"
#include "engine/ui/Sprite.h"
#include "tandem/meta/LanguageFlags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using engine::locale::Localization;
using tandem::LanguageFlags;

// Runs the flag loader against the languages held by the Localization singleton. One test loads
// the shipped locale package and then the shipped flags, and compares the two sets of names. The
// other installs just two languages and passes small JSON texts to the parser, each with a single
// fault. In both, the languages have to be in place before the flags are read, because flag names
// are checked against them. The fixture's destructor resets the singleton so that no test inherits
// another's languages.
class LanguageFlagsTest : public ::testing::Test {
protected:
    ~LanguageFlagsTest() override { Localization::instance().reset(); }
};

TEST_F(LanguageFlagsTest, TheShippedFlagsGiveEveryLanguageOnePaintedFlag) {
    std::string error;
    ASSERT_TRUE(Localization::instance().load(std::string(TD_SOURCE_ASSETS) + "/locale", error)) << error;
    LanguageFlags flags;
    ASSERT_TRUE(LanguageFlags::load(std::string(TD_SOURCE_ASSETS) + "/meta/language_flags.json",
                                    "meta/language_flags.json", flags, error))
        << error;
    std::set<std::string> named;
    for (const auto& f : flags.flags) {
        SCOPED_TRACE(f.name);
        // The set would silently swallow a repeated name and still equal the language set below,
        // so a duplicate has to be caught at insertion.
        EXPECT_TRUE(named.insert(f.name).second) << "twice";
        ASSERT_NE(f.sprite, nullptr);
        // The 3:2 ratio is cross-multiplied to stay in whole numbers: a 96 by 64 picture gives 192
        // on both sides, while integer division would let near misses through.
        EXPECT_EQ(f.sprite->width() * 2, f.sprite->height() * 3);
        // A dark border all round, the field inside it opaque.
        const glm::u8vec4 corner = f.sprite->pixel(0, 0), edge = f.sprite->pixel(f.sprite->width() / 2, 0);
        EXPECT_LT(corner.r + corner.g + corner.b, 120);
        EXPECT_LT(edge.r + edge.g + edge.b, 120);
        EXPECT_EQ(f.sprite->pixel(f.sprite->width() / 4, f.sprite->height() / 4).a, 255);
    }
    std::set<std::string> languages;
    for (const auto& l : Localization::instance().languages()) languages.insert(l.name);
    // Comparing whole sets fails both for a language without a flag and for a flag without a
    // language.
    EXPECT_EQ(named, languages);
}

TEST_F(LanguageFlagsTest, ASpoiltFileIsRefusedNamingTheFieldAndTheProblem) {
    // Both names used by the later cases are known here, so those texts pass the name check and
    // reach the field they are meant to spoil.
    Localization::instance().setLanguages({{"English", "en", true, {}}, {"German", "de", true, {}}});
    struct Case {
        const char* what;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"not a language", R"({"flags": [{"name": "Klingon", "bands": "horizontal", "colours": [[1,0,0]]}]})",
         "flags[0].name: 'Klingon' is not a language name"},
        // The highlighter compares exactly: a name the package finds loosely is still refused.
        {"another spelling", R"({"flags": [{"name": "german", "bands": "horizontal", "colours": [[1,0,0]]}]})",
         "flags[0].name"},
        {"no bands", R"({"flags": [{"name": "German", "bands": "horizontal", "colours": []}]})", "flags[0].colours"},
        {"weights not one per band",
         R"({"flags": [{"name": "German", "bands": "vertical", "colours": [[0,0,0],[1,0,0]], "weights": [1]}]})",
         "flags[0].weights"},
        {"an emblem short of colours",
         R"({"flags": [{"name": "English", "bands": "horizontal", "colours": [[0,0,1]],
                        "emblem": {"kind": "union", "colours": [[1,1,1]]}}]})",
         "flags[0].emblem.colours"},
        {"an unknown emblem",
         R"({"flags": [{"name": "English", "bands": "horizontal", "colours": [[0,0,1]],
                        "emblem": {"kind": "dragon", "colours": [[1,1,1]]}}]})",
         "flags[0].emblem.kind"},
        {"a misspelt key", R"({"flags": [{"name": "German", "band": "horizontal", "colours": [[1,0,0]]}]})",
         "flags[0]"},
        {"no flags", R"({"flags": []})", "flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageFlags flags;
        std::string error;
        EXPECT_FALSE(LanguageFlags::parse(c.text, "meta/language_flags.json", flags, error));
        // The expected text is only searched for, so a case may give just the start of the
        // message, such as the field path.
        EXPECT_NE(error.find(std::string("meta/language_flags.json: ") + c.error), std::string::npos) << error;
    }
}

}  // namespace
