/*
 * Runs the event outbox against a real folder on disk. Events are appended and numbered, read from
 * the front in batches, and marked sent by number; reopening the folder then shows what outlives
 * the box. Tests that reopen it end the first box's scope beforehand, so two boxes never hold the
 * folder at once. The fixture supplies the folder and the limits, and deletes the folder when the
 * test is over.
 */
#include "AnalyticsFixture.h"

#include "engine/analytics/Outbox.h"

#include <fstream>

using analyticstest::freshFolder;
using analyticstest::linesOf;
using analyticstest::numbered;
using engine::analytics::Outbox;
using engine::analytics::Parameter;

namespace {

struct AnalyticsOutbox : ::testing::Test {
    std::filesystem::path folder = freshFolder();
    ~AnalyticsOutbox() override { std::filesystem::remove_all(folder); }
    Outbox::Limits limits(std::size_t file = 10000, std::size_t memory = 500) {
        Outbox::Limits l;
        l.fileEvents = file;
        l.memoryEvents = memory;
        return l;
    }
    // Takes everything out in batches as an uploader would, returning the numbers in order.
    static std::vector<std::uint64_t> drain(Outbox& box, std::size_t batch) {
        std::vector<std::uint64_t> seqs;
        // front only reads, so the loop moves on because markSent settles the whole batch by its
        // last number. Without that call the same lines would come back forever.
        for (auto lines = box.front(batch); !lines.empty(); lines = box.front(batch)) {
            for (const auto& l : lines) seqs.push_back(l.seq);
            box.markSent(lines.back().seq);
        }
        return seqs;
    }
};

TEST_F(AnalyticsOutbox, EachEventIsOneJsonLineNumberedInOrder) {
    Outbox box;
    ASSERT_TRUE(box.open(folder, limits()));
    EXPECT_EQ(box.append("Menu_1", {{"Menu", ""}}), 1u);
    // Quotes, backslashes, a "seq" inside a value and text beyond ASCII survive.
    EXPECT_EQ(box.append("Language_Fran\xc3\xa7"
                         "ais",
                         {{"Language_", "a \"seq\":9} \\"}, {"b", "2"}}),
              2u);
    // Read while the box is still open, so an append must have its line in the file by the time it
    // returns.
    const auto lines = linesOf(folder / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first, nlohmann::json::parse(R"({"name":"Menu_1","params":{"Menu":""},"seq":1})"));
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"],
              "Language_Fran\xc3\xa7"
              "ais");
    EXPECT_EQ(second["params"]["Language_"], "a \"seq\":9} \\");
    EXPECT_EQ(second["params"]["b"], "2");
    EXPECT_EQ(second["seq"], 2);

    const auto front = box.front(10);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0].json, lines[0]);
    EXPECT_EQ(front[1].seq, 2u);
}

TEST_F(AnalyticsOutbox, ARestartKeepsWhatWasNotSentAndNothingElse) {
    {
        Outbox box;
        ASSERT_TRUE(box.open(folder, limits()));
        for (int i = 0; i < 5; ++i) box.append(numbered("e", i), {{"p", ""}});
        // One call covers 1 to 3, which leaves 4 and 5 unsent.
        box.markSent(3);
    }
    EXPECT_EQ(linesOf(folder / "sent"), std::vector<std::string>{"3"});
    {
        Outbox box;
        ASSERT_TRUE(box.open(folder, limits()));
        EXPECT_EQ(box.unsent(), 2u);
        const auto front = box.front(10);
        ASSERT_EQ(front.size(), 2u);
        EXPECT_EQ(front[0].seq, 4u);
        EXPECT_EQ(front[1].seq, 5u);
        // Numbers go on from the last one written; the sent lines have left the file.
        EXPECT_EQ(box.append("e5", {}), 6u);
        EXPECT_EQ(linesOf(folder / "events.jsonl").size(), 3u);
    }
}

TEST_F(AnalyticsOutbox, ALineCutShortByACrashIsSkippedAndTheRestKept) {
    {
        Outbox box;
        ASSERT_TRUE(box.open(folder, limits()));
        box.append("a", {});
        box.append("b", {});
    }
    {
        // Adds half a line with no line end, as if the process had died in the middle of a write.
        std::ofstream cut(folder / "events.jsonl", std::ios::binary | std::ios::app);
        cut << R"({"name":"c","par)";
    }
    Outbox box;
    ASSERT_TRUE(box.open(folder, limits()));
    EXPECT_EQ(box.unsent(), 2u);
    // The cut line never yielded a number, so counting goes on from 2.
    EXPECT_EQ(box.append("d", {}), 3u);
    EXPECT_EQ(drain(box, 10), (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(AnalyticsOutbox, MemoryHoldsAFewLinesAndTheFileTheRest) {
    Outbox box;
    // With room for 10 lines in memory, at least 85 of the 95 events have to come back from the
    // file.
    ASSERT_TRUE(box.open(folder, limits(10000, 10)));
    for (int i = 0; i < 95; ++i) {
        box.append("e", {});
        EXPECT_LE(box.inMemory(), 10u);
    }
    EXPECT_EQ(box.unsent(), 95u);
    // Every event comes out once, in order, whatever the batch size against the memory limit.
    std::vector<std::uint64_t> want(95);
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = i + 1;
    // Batches of 7 do not fit 95 evenly: 13 full ones take 91 events and a last one takes 4.
    EXPECT_EQ(drain(box, 7), want);
    EXPECT_EQ(box.unsent(), 0u);
}

TEST_F(AnalyticsOutbox, BeyondTheBoundTheOldestAreDroppedForGood) {
    {
        Outbox box;
        ASSERT_TRUE(box.open(folder, limits(100, 10)));
        // 250 events against a bound of 100 push out numbers 1 to 150, so 151 becomes the oldest.
        for (int i = 0; i < 250; ++i) box.append("e", {});
        EXPECT_EQ(box.unsent(), 100u);
        EXPECT_EQ(box.dropped(), 150u);
        EXPECT_EQ(box.front(1).at(0).seq, 151u);
    }
    Outbox box;
    ASSERT_TRUE(box.open(folder, limits(100, 10)));
    EXPECT_EQ(box.unsent(), 100u);
    const auto seqs = drain(box, 50);
    ASSERT_EQ(seqs.size(), 100u);
    EXPECT_EQ(seqs.front(), 151u);
    EXPECT_EQ(seqs.back(), 250u);
}

TEST_F(AnalyticsOutbox, AFolderThatCannotBeWrittenTakesNoEvents) {
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "file") << "x"; }
    Outbox box;
    // A path that runs through a regular file cannot become a folder, whatever the user's
    // permissions.
    EXPECT_FALSE(box.open(folder / "file" / "analytics", limits()));
    // 0 means the event was not taken; real numbers start at 1.
    EXPECT_EQ(box.append("e", {}), 0u);
    EXPECT_TRUE(box.front(10).empty());
}

}  // namespace
