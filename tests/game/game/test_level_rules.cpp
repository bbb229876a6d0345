// The level's fixed numbers and texts: AI speed by level, instructions, timer rounding and format.
#include "tandem/game/LevelDefinition.h"
#include "tandem/game/LevelRules.h"

#include <gtest/gtest.h>

using namespace tandem;

// Each row is looked up twice, with the flag false for the chained mode and true for the race. The
// rows sit around the levels where a speed changes, and the chained speed also falls in places (75
// at level 9, 70 at level 10), so a lookup cannot rely on speeds only rising.
TEST(LevelRules, AiSpeedByLevelAndModeFromTheShippedCatalogue) {
    LevelCatalogue cat;
    std::string error;
    ASSERT_TRUE(LevelCatalogue::loadIndex(std::string(TD_SOURCE_ASSETS) + "/levels", cat, error)) << error;
    struct Case {
        int level;
        float chained, race;
    };
    // Level 0 (the development switch) and numbers past the last level take the last row.
    const Case cases[] = {{1, 40, 82},    {3, 40, 82},    {4, 65, 82},   {5, 65, 82},    {6, 65, 95},
                          {7, 70, 95},    {8, 72, 95},    {9, 75, 95},   {10, 70, 95},   {11, 70, 100},
                          {12, 70, 100},  {13, 75, 100},  {14, 75, 100}, {15, 70, 100},  {16, 85, 120},
                          {17, 80, 120},  {18, 85, 120},  {21, 85, 120}, {22, 100, 120}, {25, 100, 120},
                          {26, 150, 120}, {35, 150, 120}, {0, 150, 120}, {36, 150, 120}};
    for (const Case& c : cases) {
        EXPECT_EQ(AiSpeedForLevel(cat.aiSpeed, c.level, false), c.chained) << "level " << c.level;
        EXPECT_EQ(AiSpeedForLevel(cat.aiSpeed, c.level, true), c.race) << "level " << c.level;
    }
    // With an empty table there is no last row to fall back on, so the result is 0.
    EXPECT_EQ(AiSpeedForLevel({}, 8, false), 0.0f) << "no table, no speed";
}

TEST(LevelRules, TextsAsThePlayerReadsThem) {
    EXPECT_EQ(AiSpeedDescription(72), "Ai Speed is 72 Maintain The Same Speed.");
    EXPECT_EQ(AiSpeedDescription(150), "Ai Speed is 150 Maintain The Same Speed.");
    EXPECT_STREQ(ModeInstruction(false), "Dont brake the chain until finish.");
    EXPECT_STREQ(ModeInstruction(true), "Be the first to win the race.!!!");
}

TEST(LevelRules, TimerRoundsHalfToEvenAndFormatsMinutes) {
    // 29.5 and 30.5 both go to the even neighbour 30; rounding halves up would turn 30.5 into 31.
    EXPECT_EQ(TimerStartSeconds(29.5f), 30);
    EXPECT_EQ(TimerStartSeconds(30.5f), 30);
    EXPECT_EQ(TimerStartSeconds(30.4f), 30);
    EXPECT_EQ(TimerStartSeconds(0.0f), 0);
    EXPECT_EQ(FormatTimer(75), "1:15");
    EXPECT_EQ(FormatTimer(9), "0:09");
    EXPECT_EQ(FormatTimer(0), "0:00");
    EXPECT_EQ(FormatTimer(600), "10:00");
    // The sign is written once, in front: plain division gives -5 / 60 = 0 minutes and would lose
    // it.
    EXPECT_EQ(FormatTimer(-5), "-0:05");
}
