/*
 * Checks the parsers for configuration text and the function that builds the promotion document's
 * address. The parsers run over tables that pair a text with an expected optional, where an empty
 * optional means the whole text was refused, not just one part of it. The address function gets
 * fresh settings for each row, and its return value and output string are checked together.
 */
#include "tandem/services/ServiceSettings.h"
#include "tandem/services/ValueSyntax.h"

#include <gtest/gtest.h>

using namespace tandem;

namespace {

TEST(ConfigValueSyntax, Integers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Blanks around the number are dropped and one sign is allowed, but nothing may be left over,
    // so "1.0" and "1 2" are refused. 2147483647 is the largest 32-bit value; one more gives no
    // value instead of wrapping.
    const Case cases[] = {
        {"1", 1},
        {"0", 0},
        {"-3", -3},
        {"+7", 7},
        {"  12 ", 12},
        {"\t5\n", 5},
        {"abc", {}},
        {"", {}},
        {"   ", {}},
        {"1.0", {}},
        {"1e2", {}},
        {"0x10", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"--1", {}},
        {"+-1", {}},
        {"1 2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseConfigInt(c.text), c.value) << "'" << c.text << "'";
}

TEST(ConfigValueSyntax, NumberLists) {
    struct Case {
        const char* text;
        std::optional<std::vector<float>> value;
    };
    // Only the underscore separates parts, and blanks around a part are dropped, so "2.5_ 4 _-1"
    // gives 2.5, 4 and -1. A single empty or non-finite part refuses the whole list.
    const Case cases[] = {
        {"3_8_15", std::vector<float>{3, 8, 15}},
        {"0_0_0", std::vector<float>{0, 0, 0}},
        {"5", std::vector<float>{5}},
        {"2.5_ 4 _-1", std::vector<float>{2.5f, 4, -1}},
        {"3_8", std::vector<float>{3, 8}},
        {"3__8", {}},
        {"3_8_", {}},
        {"_3", {}},
        {"", {}},
        {"3,8,15", {}},
        {"3-8-15", {}},
        {"3_x_15", {}},
        {"inf_1_2", {}},
        {"nan_1_2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseNumberList(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(ParseIntList("1_0_1"), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(ParseIntList("1_0.5_1"), std::nullopt);
}

TEST(ConfigValueSyntax, ShortLevelListsGiveNoTurns) {
    // An absent list and one that is too short end alike; a fourth number is simply dropped.
    EXPECT_EQ(FirstThree(std::nullopt), std::nullopt);
    EXPECT_EQ(FirstThree(std::vector<float>{}), std::nullopt);
    EXPECT_EQ(FirstThree(std::vector<float>{3, 8}), std::nullopt);
    EXPECT_EQ(FirstThree(std::vector<float>{3, 8, 15, 40}), (std::array<float, 3>{3, 8, 15}));
}

TEST(PromotionAddress, AccountCategoryAndOrientation) {
    struct Case {
        int account;
        int category;
        bool portrait;
        const char* link;
    };
    // Account 2 takes the second host and the configured prefix, while 0 and 1 share the first
    // host.
    const Case cases[] = {
        {2, 2, true, "https://b.example/MenuAdXML/Potrait/QuibrantRacingPotrait.xml"},
        {1, 3, false, "https://a.example/MenuAdXML/LandScape/PelluvoCasualLandscape.xml"},
        {0, 0, false, "https://a.example/MenuAdXML/LandScape/PelluvoSimulationLandscape.xml"},
        {0, 1, true, "https://a.example/MenuAdXML/Potrait/PelluvoActionPotrait.xml"},
        {2, 4, false, "https://b.example/MenuAdXML/LandScape/QuibrantShootingLandscape.xml"},
        // Outside the known accounts and categories the address stays as it was.
        {3, 2, false, "unchanged"},
        {-1, 2, false, "unchanged"},
        {0, 5, false, "unchanged"},
        {0, -1, false, "unchanged"},
    };
    for (const Case& c : cases) {
        ServiceSettings s;
        s.menuAdHosts = {"https://a.example", "https://b.example"};
        s.thirdPublisherPrefix = "Quibrant";
        s.account = c.account;
        s.game_Category = c.category;
        s.isPotrait = c.portrait;
        // The starting text doubles as a marker: a refused row must return false and leave it in
        // place.
        std::string link = "unchanged";
        EXPECT_EQ(MenuAdXmlLinkFor(s, link), std::string(c.link) != "unchanged");
        EXPECT_EQ(link, c.link) << c.account << " " << c.category;
    }
}

}  // namespace
