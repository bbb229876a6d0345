#include "StateFixture.h"

#include "tandem/state/GameEnum.h"
#include "tandem/state/GameEnumsData.h"
#include "tandem/state/SharedState.h"
#include "tandem/state/StoredFlag.h"

#include <functional>

using namespace tandem;
using statetest::StateTest;
using Strings = std::vector<std::string>;

// Suites are named after what they test.
using ProgressKeys = StateTest;

TEST_F(ProgressKeys, FirstMenuStartCreatesExactlyTheFourProgressKeysInOrder) {
    GameEnum::CreateMissingProgressKeys();
    EXPECT_EQ(writes, (Strings{"totalCoins", "vehiclePurchased", "levelUnlocked", "levelUnlockedWithoutChain"}));
    EXPECT_EQ(store.toJson(), nlohmann::json::parse(R"({"totalCoins": 0,
        "vehiclePurchased": "100000000000000000000000000000", "levelUnlocked": 1, "levelUnlockedWithoutChain": 1})"));
    EXPECT_EQ(std::string(GameEnum::defaultVehiclePurchased).size(), 30u);
}

TEST_F(ProgressKeys, LaterMenuStartsNeverOverwriteAndFillOnlyTheGaps) {
    store.setInt("totalCoins", 750);
    store.setString("vehiclePurchased", "110000000000000000000000000001");
    store.setInt("levelUnlockedWithoutChain", 0);  // a 0 counter is used unchanged, not "repaired"
    writes.clear();

    GameEnum::CreateMissingProgressKeys();
    EXPECT_EQ(writes, Strings{"levelUnlocked"});
    GameEnum::CreateMissingProgressKeys();
    EXPECT_EQ(writes, Strings{"levelUnlocked"});  // second start: nothing at all
    EXPECT_EQ(store.getInt("totalCoins"), 750);
    EXPECT_EQ(store.getString("vehiclePurchased"), "110000000000000000000000000001");
    EXPECT_EQ(store.getInt("levelUnlocked"), 1);
    EXPECT_EQ(store.getInt("levelUnlockedWithoutChain"), 0);
}

TEST_F(ProgressKeys, CompletingTheHighestPlayableLevelRaisesOnlyThatModesCounter) {
    struct Step {
        bool race;
        int level;
        bool raised;
        int chained, raceCounter;  // counters afterwards
    };
    store.setInt("levelUnlocked", 3);
    store.setInt("levelUnlockedWithoutChain", 1);
    const Step steps[] = {
        {false, 3, true, 4, 1},                          // highest playable chained level: next one opens
        {false, 2, false, 4, 1},                         // replaying an earlier one changes nothing
        {false, 4, true, 5, 1},  {true, 1, true, 5, 2},  // the race mode keeps its own progress
        {true, 1, false, 5, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.race ? "race " : "chained ") << s.level);
        EXPECT_EQ(GameEnum::RaiseLevelCounter(s.race, s.level), s.raised);
        EXPECT_EQ(store.getInt("levelUnlocked"), s.chained);
        EXPECT_EQ(store.getInt("levelUnlockedWithoutChain"), s.raceCounter);
    }

    // After the last level the counter reads one more than the number of levels.
    store.setInt("levelUnlocked", GameEnum::totalLevels);
    EXPECT_TRUE(GameEnum::RaiseLevelCounter(false, 35));
    EXPECT_EQ(store.getInt("levelUnlocked"), 36);
    EXPECT_FALSE(GameEnum::RaiseLevelCounter(false, 35));  // replaying the last level: stays 36
    EXPECT_EQ(store.getInt("levelUnlocked"), 36);
}

TEST_F(ProgressKeys, LevelsUpToTheCounterArePlayableInEachMode) {
    struct Case {
        int counter;  // -1: key absent
        int level;
        bool playable;
    };
    const Case cases[] = {
        {-1, 1, false},  // before the first-run setup nothing is open
        {0, 1, false},   // a 0 counter is used as it stands: no level
        {1, 1, true},   {1, 2, false},  {4, 4, true},
        {4, 5, false},  {35, 35, true}, {36, 35, true},  // after the last level every level stays open
        {36, 36, true}, {36, 0, false}, {36, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", level " << c.level);
        store.close();
        store.openInMemory();
        if (c.counter >= 0) store.setInt("levelUnlockedWithoutChain", c.counter);
        EXPECT_EQ(GameEnum::IsLevelPlayable(true, c.level), c.playable);
        EXPECT_EQ(GameEnum::IsLevelPlayable(false, c.level), false) << "the chained mode has its own counter";
    }
    store.setInt("levelUnlocked", 36);
    for (int level = 1; level <= GameEnum::totalLevels; ++level) EXPECT_TRUE(GameEnum::IsLevelPlayable(false, level));
}

// The key names reach the device: each property must read and write exactly its key, with the
// default of an absent key.
TEST_F(ProgressKeys, StaticPropertiesUseTheirExactKeysAndDefaults) {
    struct IntProperty {
        const char* key;
        std::function<int()> get;
        std::function<void(int)> set;
    };
    const IntProperty ints[] = {
        {"latestVehicleUnlocked", GameEnum::latestVehicleUnlocked, GameEnum::setlatestVehicleUnlocked},
        {"controlstypeenum", GameEnum::controlsTypeEnum, GameEnum::setcontrolsTypeEnum},
        {"ratedone", GameEnumsData::isRadeDone, GameEnumsData::setisRadeDone},
        {"sharedone", GameEnumsData::isShareDone, GameEnumsData::setisShareDone},
    };
    for (const IntProperty& p : ints) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), 0);  // fresh installation (controlstypeenum 0 = on-screen buttons)
        writes.clear();
        p.set(2);
        EXPECT_EQ(writes, Strings{p.key});
        EXPECT_EQ(store.getInt(p.key), 2);
        store.setInt(p.key, 5);  // no caching: a value written elsewhere is read at once
        EXPECT_EQ(p.get(), 5);
    }

    struct TextProperty {
        const char* key;
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    const TextProperty texts[] = {
        {"myNameStr", MenuShared::myNameStr, MenuShared::setmyNameStr},
        {"mynamestrdec", EnterNamePageShared::MyNameStr, EnterNamePageShared::setMyNameStr},
    };
    for (const TextProperty& p : texts) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), "");
        p.set("Player_123");
        EXPECT_EQ(store.getString(p.key), "Player_123");
    }
}

TEST_F(ProgressKeys, YesNoKeysKeepTheirOwnForm) {
    struct Case {
        const StoredFlag& flag;
        bool textForm;
    };
    const Case cases[] = {
        {StoredFlags::HELP, true},       {StoredFlags::FREERESUME, true},  {StoredFlags::isFbLike, true},
        {StoredFlags::isShare, true},    {StoredFlags::isSubscribe, true}, {StoredFlags::handhelp, false},
        {StoredFlags::firstTime, false}, {StoredFlags::ratedone, false},   {StoredFlags::sharedone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag.key());
        EXPECT_FALSE(c.flag.get());  // absent reads no
        EXPECT_TRUE(c.flag.CreateIfMissing(false));
        c.flag.set(true);
        EXPECT_TRUE(c.flag.get());
        EXPECT_FALSE(c.flag.CreateIfMissing(false));  // lazy creation never overwrites
        if (c.textForm) {
            EXPECT_EQ(store.getString(c.flag.key()), "true");
            EXPECT_EQ(store.getInt(c.flag.key(), -1), -1);  // never written as an integer
        } else {
            EXPECT_EQ(store.getInt(c.flag.key()), 1);
            EXPECT_EQ(store.getString(c.flag.key(), "none"), "none");
        }
        c.flag.set(false);
        EXPECT_FALSE(c.flag.get());
    }
    // Anything but 1 (integers) or "true" (texts) reads as no.
    store.setInt("firstTime", 2);
    EXPECT_FALSE(StoredFlags::firstTime.get());
    store.setString("HELP", "TRUE");
    EXPECT_FALSE(StoredFlags::HELP.get());
}

TEST_F(ProgressKeys, BootSetupCreatesMissingGiftFlagsAsFalseText) {
    store.setString("isShare", "true");
    writes.clear();
    GameEnumsData::SetDefaultShareFlags();
    EXPECT_EQ(writes, (Strings{"isFbLike", "isSubscribe"}));
    EXPECT_EQ(store.getString("isFbLike"), "false");
    EXPECT_EQ(store.getString("isShare"), "true");
    EXPECT_EQ(store.getString("isSubscribe"), "false");
    EXPECT_EQ(keys(), (Strings{"isFbLike", "isShare", "isSubscribe"}));  // and nothing else
}
