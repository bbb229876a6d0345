// Level files: the shipped catalogue loads and every level is drivable as data (curves, time
// limits, rewards); bad files are refused with the file and the field named.
#include "tandem/game/LevelDefinition.h"

#include <gtest/gtest.h>

using namespace tandem;
using nlohmann::json;

TEST(LevelCatalogue, ShippedLevelsLoadAndRiseInReward) {
    LevelCatalogue cat;
    std::string error;
    ASSERT_TRUE(LevelCatalogue::load(std::string(TD_SOURCE_ASSETS) + "/levels", cat, error)) << error;
    ASSERT_EQ(cat.levels.size(), 35u);
    ASSERT_EQ(cat.levelReward.size(), 35u);
    int themeChangingLevels = 0;
    for (std::size_t i = 0; i < cat.levels.size(); ++i) {
        const LevelDefinition& l = cat.levels[i];
        EXPECT_EQ(l.number, static_cast<int>(i) + 1);
        EXPECT_GT(l.timeToReach, 0.0f) << l.file;
        EXPECT_GT(l.buildPath().length(), 300.0f) << l.file;
        // Rewards rise level by level; every seventh level pays a bonus on top.
        if (i > 0 && i % 7 != 0) { EXPECT_GT(cat.levelReward[i], cat.levelReward[i - 1]) << "level " << i + 1; }
        if (!l.themeChanges.empty()) ++themeChangingLevels;
    }
    EXPECT_GE(themeChangingLevels, 2);
    EXPECT_EQ(cat.themes.size(), 5u);
}

TEST(LevelFile, RefusesBadFieldsNamingThem) {
    const json good = json::parse(R"({"level": 3, "theme": "snow", "timeToReach": 40,
        "segments": [{"type": "straight", "length": 100}, {"type": "curve", "length": 120, "angle": 30}]})");
    {
        LevelDefinition d;
        std::string e;
        ASSERT_TRUE(parseLevel(good, "l.json", d, e)) << e;
        EXPECT_EQ(d.theme, NextThemeEnum::snow);
        EXPECT_EQ(d.segments.size(), 2u);
    }
    struct Case {
        const char* patch;
        const char* message;
    };
    const Case cases[] = {
        {R"({"level": 36})", "l.json: level: should be between"},
        {R"({"theme": "jungle"})", "l.json: theme: should be one of"},
        {R"({"timeToReach": "soon"})", "l.json: timeToReach: should be a number"},
        {R"({"segments": []})", "l.json: segments: should be a non-empty list"},
        {R"({"segments": [{"type": "loop", "length": 10}]})", "l.json: segments[0].type: unknown segment 'loop'"},
        {R"({"segments": [{"type": "curve", "length": 20, "angle": 90}]})", "segments[0].angle: turns tighter than a 40 m radius"},
        {R"({"segments": [{"type": "slope", "length": 20, "rise": 10}]})", "segments[0].rise: steeper than 15 %"},
        {R"({"hazards": [{"type": "barrel", "at": 5000}]})", "l.json: hazards[0].at: should be between"},
        {R"({"hazards": [{"type": "ufo", "at": 10}]})", "hazards[0].type: unknown item 'ufo'"},
        {R"({"themeChanges": [{"at": 10, "next": "moon"}]})", "themeChanges[0].next"},
        {R"({"weather": {"rain": 1}})", "l.json: weather.rain: should be true or false"},
    };
    for (const Case& c : cases) {
        json doc = good;
        doc.merge_patch(json::parse(c.patch));
        LevelDefinition d;
        std::string e;
        EXPECT_FALSE(parseLevel(doc, "l.json", d, e)) << c.patch;
        EXPECT_NE(e.find(c.message), std::string::npos) << "got: " << e;
    }
}

TEST(TrackPath, CurvesTurnByTheirAngleAndLanesKeepTheirOffset) {
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 100.0f},
                                            {TrackSegment::Kind::Curve, 157.08f, 90.0f},
                                            {TrackSegment::Kind::Slope, 100.0f, 0.0f, 5.0f}};
    const TrackPath p = TrackPath::build(segs, 12.0f, 6.0f);
    EXPECT_NEAR(p.length(), 357.08f, 0.1f);
    const TrackSample& end = p.samples().back();
    EXPECT_NEAR(end.yaw, 90.0f, 1e-3f);
    // A quarter circle of radius 100 to the right, then 100 m along +x.
    EXPECT_NEAR(end.position.x, 200.0f, 0.5f);
    EXPECT_NEAR(end.position.z, 200.0f, 0.5f);
    EXPECT_NEAR(end.position.y, 11.0f, 1e-3f);
    const auto right = p.lane(2.5f, 5.0f);
    const auto left = p.lane(-2.5f, 5.0f);
    ASSERT_EQ(right.size(), left.size());
    for (std::size_t i = 0; i < right.size(); ++i) EXPECT_NEAR(glm::distance(right[i], left[i]), 5.0f, 0.05f);
}

TEST(TrackPath, JumpLeavesAGapAndLandsAtTheBaseHeight) {
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 20.0f},
                                            {TrackSegment::Kind::Jump, 10.0f, 0.0f, 1.0f, 6.0f},
                                            {TrackSegment::Kind::Straight, 20.0f}};
    const TrackPath p = TrackPath::build(segs, 12.0f, 6.0f, 1.0f);
    EXPECT_TRUE(p.at(29.5f).deck);
    EXPECT_NEAR(p.at(30.0f).position.y, 7.0f, 0.05f);
    EXPECT_FALSE(p.at(33.0f).deck);
    EXPECT_TRUE(p.at(37.0f).deck);
    EXPECT_NEAR(p.at(40.0f).position.y, 6.0f, 1e-3f);
}
