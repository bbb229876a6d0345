// The command line is a contract: good values parse, bad ones are refused with a message
// that names the option and the value.
#include "app/Options.h"

#include <gtest/gtest.h>

using app::Options;

// The arguments start at the first option, with no program name in front. Taking the vector by
// value lets a test pass a braced list directly.
static bool parse(std::vector<std::string> args, Options& o, std::string& err) {
    return app::parseOptions(args, o, err);
}

TEST(CommandLine, ParsesTheContractOptions) {
    Options o;
    std::string err;
    // ASSERT ends the test on a refusal, so the optional values below are not dereferenced while
    // empty. 2024-02-29 is a real leap day, the counterpart of 2023-02-29, which the next test
    // expects to be refused.
    ASSERT_TRUE(parse({"--data-dir",   "/tmp/x",
                       "--assets",     "/tmp/my-assets",
                       "--headless",   "--fast",
                       "--frame-dt",   "0.02",
                       "--seed",       "42",
                       "--quit-at",    "5",
                       "--today",      "2024-02-29",
                       "--network",    "offline",
                       "--language",   "Portuguese (Brazil)",
                       "--play",       "35",
                       "--mode",       "race",
                       "--vehicle",    "29",
                       "--trace",      "-",
                       "--screenshot", "2.5:/tmp/a.png",
                       "--screenshot", "3:/tmp/b.png",
                       "--store-int",  "totalCoins=500",
                       "--store-str",  "HELP=true",
                       "--store-str",  "myNameStr=a=b",
                       "--dump-store", "-"},
                      o, err))
        << err;
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.assetsDir, "/tmp/my-assets");
    EXPECT_TRUE(o.headless && o.fast);
    EXPECT_DOUBLE_EQ(o.frameDt, 0.02);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_DOUBLE_EQ(*o.quitAt, 5.0);
    EXPECT_EQ(o.network, "offline");
    EXPECT_EQ(o.language, "Portuguese (Brazil)");
    EXPECT_EQ(*o.playLevel, 35);
    EXPECT_EQ(o.mode, "race");
    EXPECT_EQ(*o.vehicle, 29);
    // A repeated option adds an entry instead of replacing the last one, and entries keep their
    // command-line order. The size is asserted first because indexing a shorter vector would be
    // undefined.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(o.screenshots[0].first, 2.5);
    EXPECT_EQ(o.screenshots[0].second, "/tmp/a.png");
    ASSERT_EQ(o.storeInts.size(), 1u);
    EXPECT_EQ(o.storeInts[0], (std::pair<std::string, int>{"totalCoins", 500}));
    ASSERT_EQ(o.storeStrs.size(), 2u);
    EXPECT_EQ(o.storeStrs[1].second, "a=b");  // only the first '=' splits
}

// Each message is searched for as a fragment, so a case may give only the part that matters, such
// as the option and the quoted value.
TEST(CommandLine, RefusesBadValuesNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several values sit just past a limit: 0 and 36 surround the levels 1 to 35, and 9999999999
    // is above 2147483647, the largest 32-bit integer. "3x" shows that a number followed by other
    // text is refused, not cut to 3. An option with no argument after it ("needs a value") and one
    // given an empty string ("needs a folder") are separate refusals.
    const Case cases[] = {
        {{"--play", "0"}, "--play: '0' is not a level number from 1 to 35"},
        {{"--play", "36"}, "--play: '36'"},
        {{"--play", "3x"}, "--play: '3x'"},
        {{"--seed", "abc"}, "--seed: 'abc' is not a non-negative integer"},
        {{"--seed", "-1"}, "--seed: '-1'"},
        {{"--mode", "race"}, "--mode and --vehicle go with --play LEVEL"},
        {{"--play", "2", "--mode", "drift"}, "--mode: 'drift'"},
        {{"--play", "2", "--vehicle", "-3"}, "--vehicle: '-3'"},
        {{"--today", "2023-02-29"}, "--today: '2023-02-29'"},
        {{"--today", "23-02-01"}, "--today"},
        {{"--network", "wifi"}, "--network: 'wifi'"},
        {{"--language", ""}, "--language: needs a language name"},
        {{"--quit-at"}, "option --quit-at needs a value"},
        {{"--assets"}, "option --assets needs a value"},
        {{"--assets", ""}, "--assets: needs a folder"},
        {{"--quit-at", "-2"}, "--quit-at: '-2'"},
        {{"--frame-dt", "0"}, "--frame-dt"},
        {{"--screenshot", "later.png"}, "--screenshot: 'later.png' is not SECONDS:FILE"},
        {{"--store-int", "totalCoins=many"}, "--store-int: 'many' is not a 32-bit integer (key totalCoins)"},
        {{"--store-int", "totalCoins=9999999999"}, "is not a 32-bit integer"},
        {{"--store-str", "=x"}, "is not KEY=VALUE"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--play", "3", "--scene", "MainMenu"}, "cannot be used together"},
    };
    // Fresh Options and error text for each case keep a refused value from leaking into the next
    // one.
    for (const Case& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
}
