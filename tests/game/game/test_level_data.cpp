// Level files: the shipped catalogue loads and every level is drivable as data (curves, time
// limits, rewards); bad files are refused with the file and the field named.
#include "LevelsCopy.h"
#include "tandem/game/LevelDefinition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tandem;
using nlohmann::json;

TEST(LevelCatalogue, ShippedLevelsLoadAndRiseInReward) {
    LevelCatalogue cat;
    std::string error;
    // These are assertions, not expectations, because the loop below indexes both lists by the
    // same position and would read past the end of a short one.
    ASSERT_TRUE(LevelCatalogue::load(std::string(TD_SOURCE_ASSETS) + "/levels", cat, error)) << error;
    ASSERT_EQ(cat.levels.size(), 35u);
    ASSERT_EQ(cat.levelReward.size(), 35u);
    int themeChangingLevels = 0;
    for (std::size_t i = 0; i < cat.levels.size(); ++i) {
        const LevelDefinition& l = cat.levels[i];
        // Level numbers start at 1 and list positions at 0, so levels[0] has to be level 1.
        EXPECT_EQ(l.number, static_cast<int>(i) + 1);
        EXPECT_GT(l.timeToReach, 0.0f) << l.file;
        EXPECT_GT(l.buildPath().length(), 300.0f) << l.file;
        // Rewards rise level by level; every seventh level pays a bonus on top.
        if (i > 0 && i % 7 != 0) {
            // Position 7 is level 8, which follows the bonus of level 7 and may pay less than it.
            // That is why positions 7, 14, 21 and 28 are left out, while a bonus level itself must
            // still pay more than the level before it.
            EXPECT_GT(cat.levelReward[i], cat.levelReward[i - 1]) << "level " << i + 1;
        }
        if (!l.themeChanges.empty()) ++themeChangingLevels;
    }
    EXPECT_GE(themeChangingLevels, 2);
    EXPECT_EQ(cat.themes.size(), 5u);
}

TEST(LevelFile, RefusesBadFieldsNamingThem) {
    // This is the base document that the cases below alter. Its road is 100 + 120 = 220 m long,
    // which bounds the positions of items and checkpoints, and its curve has a radius of about 229
    // m, well above the 40 m limit.
    const json good = json::parse(R"({"level": 3, "theme": "snow", "timeToReach": 40,
        "segments": [{"type": "straight", "length": 100}, {"type": "curve", "length": 120, "angle": 30}]})");
    {
        LevelDefinition d;
        std::string e;
        // The unaltered document has to pass first; otherwise a refusal further down could come
        // from the base and not from the patch.
        ASSERT_TRUE(parseLevel(good, "l.json", d, e)) << e;
        EXPECT_EQ(d.theme, NextThemeEnum::snow);
        EXPECT_EQ(d.segments.size(), 2u);
    }
    {
        // Each kind's settings arrive typed; a kind given none keeps its defaults.
        json withItems = good;
        withItems["hazards"] = json::parse(R"([{"type": "traffic", "at": 20, "settings": {"cars": 3, "speed": 9}},
            {"type": "pendulum", "at": 40}])");
        LevelDefinition d;
        std::string e;
        ASSERT_TRUE(parseLevel(withItems, "l.json", d, e)) << e;
        ASSERT_EQ(d.hazards.size(), 2u);
        EXPECT_EQ(d.hazards[0].kind, TrackItemKind::traffic);
        EXPECT_EQ(settingsOf<TrafficSettings>(d.hazards[0]).cars, 3);
        EXPECT_FLOAT_EQ(settingsOf<TrafficSettings>(d.hazards[0]).speed, 9.0f);
        // The settings given for traffic leave out length, so it is compared with a
        // default-constructed TrafficSettings rather than a number copied into the test. Changing
        // the default therefore does not break this check.
        EXPECT_FLOAT_EQ(settingsOf<TrafficSettings>(d.hazards[0]).length, TrafficSettings{}.length);
        EXPECT_FLOAT_EQ(settingsOf<PendulumSettings>(d.hazards[1]).angle, PendulumSettings{}.angle);
    }
    // The message is looked for inside the error, so it may be cut short. The position cases stop
    // at "from 0 to" and leave the upper limit open.
    struct Case {
        const char* patch;
        const char* message;
    };
    // Each geometry case breaks one limit by a clear margin. A 90 degree curve over 20 m has a
    // radius of 20 / 1.571, about 12.7 m, against the 40 m allowed; a rise of 10 m over 20 m is 50
    // %, against 15 %. Checkpoint 900 lies beyond the 220 m road while 50 is accepted, so the
    // error names entry 1.
    const Case cases[] = {
        {R"({"level": 36})", "l.json: level: expected a whole number from 1 to 35, got 36"},
        {R"({"level": 4.7})", "l.json: level: expected a whole number, got 4.7"},
        {R"({"theme": "jungle"})",
         R"(l.json: theme: expected one of desert, highway, snow, water, city, got "jungle")"},
        {R"({"timeToReach": "soon"})", R"(l.json: timeToReach: expected a number, got "soon")"},
        {R"({"timeToReach": null})", "l.json: timeToReach: missing"},
        {R"({"wether": {"rain": true}})", R"(l.json: wether: unknown key (did you mean "weather"?))"},
        {R"({"weather": {"rain": 1}})", "l.json: weather.rain: expected true or false, got 1"},
        {R"({"weather": {"fog": true}})", "l.json: weather.fog: unknown key"},
        {R"({"segments": []})", "l.json: segments: expected a list of 1 to 100 entries, got 0"},
        {R"({"segments": [{"type": "loop", "length": 10}]})",
         R"(l.json: segments[0].type: expected one of straight, curve)"},
        {R"({"segments": [{"type": "straight", "length": 10, "angle": 5}]})", "l.json: segments[0].angle: unknown key"},
        {R"({"segments": [{"type": "curve", "length": 20, "angle": 90}]})",
         "l.json: segments[0].angle: turns tighter than a 40 m radius"},
        {R"({"segments": [{"type": "slope", "length": 20, "rise": 10}]})",
         "l.json: segments[0].rise: steeper than 15 %"},
        {R"({"segments": [{"type": "straight", "length": 2000}, {"type": "straight", "length": 2000},
            {"type": "straight", "length": 2000}, {"type": "straight", "length": 2000}]})",
         "l.json: segments: the road is 8000 m long; the longest allowed is 6000 m"},
        {R"({"checkpoints": [50, 900]})", "l.json: checkpoints[1]: expected a number from 0 to"},
        {R"({"hazards": [{"type": "barrel", "at": 5000}]})", "l.json: hazards[0].at: expected a number from 0 to"},
        {R"({"hazards": [{"type": "ufo", "at": 10}]})",
         R"(l.json: hazards[0].type: expected one of barrel, woodenBox)"},
        {R"({"hazards": [{"type": "barrel", "at": 10, "settings": {"radius": 2}}]})",
         "l.json: hazards[0].settings.radius: unknown key"},
        {R"({"hazards": [{"type": "traffic", "at": 10, "settings": {"cars": 4.7}}]})",
         "l.json: hazards[0].settings.cars: expected a whole number, got 4.7"},
        {R"({"raceOnly": [{"type": "pendulum", "at": 10, "settings": {"angle": "abc"}}]})",
         R"(l.json: raceOnly[0].settings.angle: expected a number, got "abc")"},
        {R"({"raceOnly": [{"type": "scroller", "at": 10, "settings": {"sped": 1}}]})",
         R"(l.json: raceOnly[0].settings.sped: unknown key (did you mean "speed"?))"},
        {R"({"themeChanges": [{"at": 10, "next": "moon"}]})", "l.json: themeChanges[0].next: expected one of"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one patch from leaking into the next.
        json doc = good;
        // A merge patch merges objects key by key, replaces lists whole and removes a key whose
        // value is null. So a segments patch swaps the entire road, and the timeToReach null case
        // tests an absent field, which is why its message says "missing".
        doc.merge_patch(json::parse(c.patch));
        LevelDefinition d;
        std::string e;
        EXPECT_FALSE(parseLevel(doc, "l.json", d, e)) << c.patch;
        EXPECT_NE(e.find(c.message), std::string::npos) << "got: " << e;
    }
}

TEST(TrackPath, CurvesTurnByTheirAngleAndLanesKeepTheirOffset) {
    // An arc of 157.08 m that turns 90 degrees has a radius of 157.08 / (pi / 2) = 100 m. With the
    // two 100 m pieces, the road is 357.08 m long.
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 100.0f},
                                            {TrackSegment::Kind::Curve, 157.08f, 90.0f},
                                            {TrackSegment::Kind::Slope, 100.0f, 0.0f, 5.0f}};
    const TrackPath p = TrackPath::build(segs, 12.0f, 6.0f);
    EXPECT_NEAR(p.length(), 357.08f, 0.1f);
    const TrackSample& end = p.samples().back();
    EXPECT_NEAR(end.yaw, 90.0f, 1e-3f);
    // A quarter circle of radius 100 to the right, then 100 m along +x.
    EXPECT_NEAR(end.position.x, 200.0f, 0.5f);
    // The first straight gives 100 m of z and the quarter circle adds its radius of 100. The slope
    // then runs along x and adds nothing here.
    EXPECT_NEAR(end.position.z, 200.0f, 0.5f);
    // The base height of 6 plus the slope's rise of 5 gives 11.
    EXPECT_NEAR(end.position.y, 11.0f, 1e-3f);
    const auto right = p.lane(2.5f, 5.0f);
    const auto left = p.lane(-2.5f, 5.0f);
    // The loop indexes both lanes by the size of the right one, so the sizes must agree first.
    // Points with the same index must also lie opposite each other, or the distance would not stay
    // at 2.5 + 2.5 = 5 m.
    ASSERT_EQ(right.size(), left.size());
    for (std::size_t i = 0; i < right.size(); ++i) EXPECT_NEAR(glm::distance(right[i], left[i]), 5.0f, 0.05f);
}

TEST(TrackPath, JumpLeavesAGapAndLandsAtTheBaseHeight) {
    // The ramp runs from 20 to 30 m and rises by 1 m, and a gap of 6 m follows it, from 30 to 36
    // m.
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 20.0f},
                                            {TrackSegment::Kind::Jump, 10.0f, 0.0f, 1.0f, 6.0f},
                                            {TrackSegment::Kind::Straight, 20.0f}};
    const TrackPath p = TrackPath::build(segs, 12.0f, 6.0f, 1.0f);
    EXPECT_TRUE(p.at(29.5f).deck);
    // The lip of the ramp is at 6 + 1 = 7 m. Beyond it, 33 m is in the middle of the gap and 37 m
    // is back on the deck.
    EXPECT_NEAR(p.at(30.0f).position.y, 7.0f, 0.05f);
    EXPECT_FALSE(p.at(33.0f).deck);
    EXPECT_TRUE(p.at(37.0f).deck);
    EXPECT_NEAR(p.at(40.0f).position.y, 6.0f, 1e-3f);
}

// Cars start 1 m above the deck, whatever its height: level 22's deck is 5 m up, level 1's 6 m.
TEST(TrackPath, StartPointsSitOnEachLevelsOwnDeck) {
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 100.0f}};
    // Two deck heights are needed to catch a start height that is fixed: a y of 7 is right for the
    // 6 m deck and wrong for the 5 m one, where the car must start at 6.
    for (const float deck : {6.0f, 5.0f}) {
        const TrackPath p = TrackPath::build(segs, 12.0f, deck);
        // The first argument picks the side and the second is the distance from the centre, so -1
        // and 3 give x = -3. The last two are the distance along the road and the height above the
        // deck.
        EXPECT_EQ(p.startPoint(-1.0f, 3.0f, 10.0f, 1.0f), glm::vec3(-3.0f, deck + 1.0f, 10.0f)) << deck;
        EXPECT_EQ(p.startPoint(1.0f, 3.0f, 10.0f, 1.0f), glm::vec3(3.0f, deck + 1.0f, 10.0f)) << deck;
    }
}

// A lane keeps its offset on the open road and is drawn in, gradually, where the road narrows.
TEST(TrackPath, DrivingLanesKeepRoomFromANarrowingEdge) {
    // Only the middle 60 m narrows, to 8 m. On the 12 m road, 2.5 m of room from the edge would
    // allow an offset of 3.5 m, so the requested 3 m is kept there.
    const std::vector<TrackSegment> segs = {{TrackSegment::Kind::Straight, 200.0f},
                                            {TrackSegment::Kind::Narrow, 60.0f, 0.0f, 0.0f, 0.0f, 8.0f},
                                            {TrackSegment::Kind::Straight, 200.0f}};
    const TrackPath p = TrackPath::build(segs, 12.0f, 6.0f);
    const std::vector<glm::vec3> left = p.drivingLane(-1.0f, 3.0f);
    // Calling front or back on an empty vector is undefined, so the test has to stop here if no
    // lane came back.
    ASSERT_FALSE(left.empty());
    EXPECT_NEAR(left.front().x, -3.0f, 1e-4f) << "far from the narrow stretch: the full offset";
    EXPECT_NEAR(left.back().z, p.samples().back().position.z, 1e-3f) << "the lane reaches the finish";
    float nearest = 3.0f;
    for (std::size_t i = 1; i < left.size(); ++i) {
        // The left lane has negative x, so the sign is turned to get its distance from the centre.
        // Starting at the full offset of 3, nearest ends as the smallest distance found.
        nearest = std::min(nearest, -left[i].x);
        // The limit assumes lane points 4 m apart: at 0.02 m sideways per metre, that is 0.08 m
        // from one point to the next. Moving in from 3 m to 1.5 m therefore takes at least 75 m of
        // road.
        EXPECT_LE(std::abs(left[i].x - left[i - 1].x), 4.0f * 0.02f + 1e-4f) << "eased, at most 1 m per 50 m";
    }
    EXPECT_NEAR(nearest, 1.5f, 1e-3f) << "8 m wide: 2.5 m from the edge is 1.5 m from the centre";
}

using leveltest::LevelsCopy;

TEST(LevelCatalogue, ABadLevelFileRefusesThatLevelOnly) {
    LevelsCopy copy;
    // The first segment is valid and the second has text for its length, so the error has to name
    // segments[1], counted from 0.
    copy.write("level20.json", R"({"level": 20, "theme": "city", "timeToReach": 60,
        "segments": [{"type": "straight", "length": 100}, {"type": "straight", "length": "abc"}]})");
    LevelCatalogue cat;
    std::string error;
    // The index loads although level 20 is broken, because the content of a level file is only
    // checked when that level is loaded.
    ASSERT_TRUE(LevelCatalogue::loadIndex(copy.dir.string(), cat, error)) << error;
    LevelDefinition def;
    EXPECT_FALSE(cat.loadLevel(20, def, error));
    EXPECT_EQ(error, R"(levels/level20.json: segments[1].length: expected a number, got "abc")");
    // The neighbours are loaded from the same catalogue after the refusal, which shows that a
    // failed loadLevel leaves it usable.
    EXPECT_TRUE(cat.loadLevel(19, def, error)) << error;
    EXPECT_TRUE(cat.loadLevel(21, def, error)) << error;
    // Loading everything stops at the bad file and names it.
    EXPECT_FALSE(LevelCatalogue::load(copy.dir.string(), cat, error));
    EXPECT_NE(error.find("levels/level20.json"), std::string::npos) << error;
}

TEST(LevelCatalogue, EveryListHasOneEntryPerLevelOrTheStartIsRefused) {
    // The program checks the index at start: a list that disagrees with the level count, or a
    // bad speed pair, refuses the start with this line.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // alters the parsed catalogue in place.
        void (*spoil)(json&);
        const char* message;
    };
    // Indexes in the messages count from 0, so aiSpeed[4] belongs to level 5. Both directions of a
    // wrong count are covered, 34 and 36 entries against 35, and so is a list that is absent
    // altogether.
    const Case cases[] = {
        {"a speed pair short", [](json& c) { c["aiSpeed"].erase(c["aiSpeed"].size() - 1); },
         "levels/catalogue.json: aiSpeed: expected a list of 35 entries, got 34"},
        {"a reward too many", [](json& c) { c["levelReward"].push_back(100); },
         "levels/catalogue.json: levelReward: expected a list of 35 entries, got 36"},
        {"no speeds", [](json& c) { c.erase("aiSpeed"); }, "levels/catalogue.json: aiSpeed: missing"},
        {"a pair without its race speed", [](json& c) { c["aiSpeed"][4].erase("race"); },
         "levels/catalogue.json: aiSpeed[4].race: missing"},
        {"a speed of nothing", [](json& c) { c["aiSpeed"][0]["chained"] = 0; },
         "levels/catalogue.json: aiSpeed[0].chained: expected"},
        {"a misspelt mode", [](json& c) { c["aiSpeed"][2]["racce"] = 82; },
         "levels/catalogue.json: aiSpeed[2].racce: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsCopy copy;
        // Each case starts from the shipped catalogue and spoils one thing, so the other lists
        // still pass and the expected message can only come from that change.
        std::ifstream in(copy.dir / "catalogue.json");
        // The last two arguments make a syntax error throw and let the parser skip comments in the
        // file.
        json catalogue = json::parse(in, nullptr, true, true);
        c.spoil(catalogue);
        // The file is replaced by the spoilt document. A new LevelsCopy is made on each pass, so
        // the change does not reach the next case.
        copy.write("catalogue.json", catalogue.dump());
        LevelCatalogue cat;
        std::string error;
        EXPECT_FALSE(LevelCatalogue::loadIndex(copy.dir.string(), cat, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // The start is refused with a single line, so the error must not contain a line break.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(LevelCatalogue, IndexAndThemeFilesAreChecked) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // The catalogue cases replace the whole file, while the theme cases supply only the desert
    // entry. The second catalogue case has two faults, an empty levels list and the key
    // levelRewards, and the message expected is the one about the list.
    const Case cases[] = {
        {"catalogue.json", R"({"levels": ["level01.json"], "levelReward": [1]})",
         "levels/catalogue.json: levels: expected a list of 35 entries, got 1"},
        {"catalogue.json", R"({"levels": [], "levelRewards": []})",
         "levels/catalogue.json: levels: expected a list of 35"},
        {"themes.json", R"({"desert": {"lightDirection": ["a", 1, 0]}})",
         R"(levels/themes.json: desert.lightDirection[0]: expected a number, got "a")"},
        {"themes.json", R"({"desert": {"lightDirection": [0, 0, 0]}})",
         "levels/themes.json: desert.lightDirection: should point somewhere (length at least 0.1)"},
        {"themes.json", R"({"desert": {"fogStart": 500, "fogEnd": 100}})",
         "levels/themes.json: desert.fogEnd: should be beyond fogStart"},
        {"themes.json", R"({"desert": {"fogg": [1, 1, 1]}})",
         R"(levels/themes.json: desert.fogg: unknown key (did you mean "fog"?))"},
    };
    for (const Case& c : cases) {
        LevelsCopy copy;
        if (std::string(c.file) == "themes.json") {
            // The other four themes stay as shipped.
            std::ifstream in(copy.dir / "themes.json");
            json themes = json::parse(in, nullptr, true, true);
            // The desert entry is swapped whole, not merged, so it holds nothing but the field
            // under test. The error still has to name that field.
            themes["desert"] = json::parse(c.text)["desert"];
            copy.write("themes.json", themes.dump());
        } else {
            copy.write(c.file, c.text);
        }
        LevelCatalogue cat;
        std::string error;
        // Unlike a level file, a bad theme already refuses the index, so loadIndex alone is enough
        // to see the error.
        EXPECT_FALSE(LevelCatalogue::loadIndex(copy.dir.string(), cat, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}
