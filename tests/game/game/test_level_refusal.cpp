// A level whose file is refused: the level scene shows the file, the field and the problem on
// its refusal page, and every other level still plays.
#include "LevelFixture.h"
#include "LevelsCopy.h"

using namespace tandem;
using leveltest::LevelTest;

// Suites are named after what they test.
using LevelRefusal = LevelTest;

TEST_F(LevelRefusal, ABadLevelFileRefusesThatLevelOnlyWithTheReasonOnTheRefusalPage) {
    leveltest::LevelsCopy copy;
    copy.write("level20.json", R"({"level": 20, "theme": "city", "timeToReach": 60,
        "segments": [{"type": "straight", "length": 100}, {"type": "straight", "length": "abc"}]})");
    LevelCatalogue index;
    std::string error;
    ASSERT_TRUE(LevelCatalogue::loadIndex(copy.dir.string(), index, error)) << error;

    for (int level : {20, 19}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameManager::cameFromMenu = true;
        LevelSelectionShared::LevelNumber = level;
        UpgradeShared::carIndex = 0;
        GameManager& gm = makeController(true);
        gm.levelss->setCatalogue(index);  // levels read one by one from the spoilt folder
        gm.levelRefused = &object("levelRefused");
        gm.levelRefusedTxt = &text("levelRefusedTxt");
        t.runFor(1.5);
        if (level == 20) {
            EXPECT_TRUE(gm.levelRefused->activeSelf());
            EXPECT_EQ(
                gm.levelRefusedTxt->text(),
                R"(Level 20 cannot be played: levels/level20.json: segments[1].length: expected a number, got "abc")");
            EXPECT_FALSE(gm.myLevel);
        } else {
            EXPECT_FALSE(gm.levelRefused->activeSelf());
            EXPECT_TRUE(gm.myLevel);
        }
        t.world().destroy(gm.gameObject());
        t.frames(1);
    }
}
