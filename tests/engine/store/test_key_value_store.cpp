#include "StoreTestSupport.h"

#include "engine/core/Trace.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using storetest::LogCapture;
using storetest::TempDir;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

KeyValueStore::Options stamped(std::string stamp) {
    KeyValueStore::Options o;
    o.timestamp = [stamp] { return stamp; };
    return o;
}

}  // namespace

TEST(KeyValueStore, ValuesAndTheirTypesSurviveCloseAndReopen) {
    TempDir dir;
    const fs::path file = dir / "data/store.db";  // the folder does not exist yet
    {
        KeyValueStore s;
        EXPECT_EQ(s.open(file).status, KeyValueStore::OpenStatus::Opened);
        s.setInt("totalCoins", 250);
        s.setString("vehiclePurchased", "100001");
        s.setString("numberAsText", "5");
        s.setInt("totalCoins", 300);  // overwrite
        s.setInt("negative", -7);
    }
    KeyValueStore s;
    ASSERT_EQ(s.open(file).status, KeyValueStore::OpenStatus::Opened);
    EXPECT_FALSE(s.inMemory());
    EXPECT_EQ(s.getInt("totalCoins"), 300);
    EXPECT_EQ(s.getString("vehiclePurchased"), "100001");
    EXPECT_EQ(s.getInt("negative"), -7);
    // "5" was written as text and stays text: no silent conversion either way.
    EXPECT_EQ(s.getString("numberAsText"), "5");
    EXPECT_EQ(s.getInt("numberAsText", -1), -1);

    const auto all = s.entries();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "negative");  // sorted by key
    EXPECT_EQ(s.toJson(), nlohmann::json::parse(
                              R"({"negative":-7,"numberAsText":"5","totalCoins":300,"vehiclePurchased":"100001"})"));
}

TEST(KeyValueStore, AbsentKeysAndTypeMismatchesReadAsTheDefault) {
    KeyValueStore s;
    s.openInMemory();
    s.setInt("int", 3);
    s.setString("text", "hello");
    s.setString("empty", "");

    struct Case {
        const char* key;
        int intDefault;
        int wantInt;
        const char* textDefault;
        const char* wantText;
        bool exists;
    };
    const Case cases[] = {
        {"absent", 0, 0, "", "", false},       {"absent", 9, 9, "dflt", "dflt", false},
        {"int", 9, 3, "dflt", "dflt", true},    // an int read as text gives the default
        {"text", 9, 9, "dflt", "hello", true},  // text read as an int gives the default
        {"empty", 9, 9, "dflt", "", true},      // an empty string is a value, not absence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getInt(c.key, c.intDefault), c.wantInt);
        EXPECT_EQ(s.getString(c.key, c.textDefault), c.wantText);
        EXPECT_EQ(s.hasKey(c.key), c.exists);
    }

    // A key can change type by being written with the other setter.
    s.setString("int", "now text");
    EXPECT_EQ(s.getInt("int", -1), -1);
    EXPECT_EQ(s.getString("int"), "now text");
}

TEST(KeyValueStore, KeysAreExactBytes) {
    KeyValueStore s;
    s.openInMemory();
    s.setInt("HELP", 1);
    s.setString("it's \"quoted\"; DROP TABLE kv;--", "x");
    EXPECT_FALSE(s.hasKey("help"));  // keys are case-sensitive
    EXPECT_EQ(s.getString("it's \"quoted\"; DROP TABLE kv;--"), "x");
    EXPECT_EQ(s.getInt("HELP"), 1);
}

TEST(KeyValueStore, WriteListenerSeesEveryWriteWithItsType) {
    KeyValueStore s;
    s.openInMemory();
    std::vector<std::pair<std::string, KeyValueStore::Value>> seen;
    s.setWriteListener([&](const std::string& k, const KeyValueStore::Value& v) { seen.emplace_back(k, v); });
    s.setInt("a", 1);
    s.setString("b", "two");
    s.setInt("a", 1);  // a write of the same value is still a write
    (void)s.getInt("a");
    (void)s.hasKey("b");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "a");
    EXPECT_EQ(std::get<int>(seen[0].second), 1);
    EXPECT_EQ(std::get<std::string>(seen[1].second), "two");
}

// A write must be in the files on disk when the call returns, not in a buffer of this process.
TEST(KeyValueStore, WriteIsOnDiskWhileTheStoreIsStillOpen) {
    TempDir dir;
    KeyValueStore live;
    ASSERT_EQ(live.open(dir / "store.db").status, KeyValueStore::OpenStatus::Opened);
    live.setInt("totalCoins", 1234);
    live.setString("vehiclePurchased", "110000000000000000000000000000");

    // What a killed process leaves behind: the database and its WAL as they are now.
    fs::create_directory(dir / "copy");
    for (const char* f : {"store.db", "store.db-wal"})
        if (fs::exists(dir / f)) fs::copy_file(dir / f, dir / "copy" / f);

    KeyValueStore copy;
    ASSERT_EQ(copy.open(dir / "copy/store.db").status, KeyValueStore::OpenStatus::Opened);
    EXPECT_EQ(copy.getInt("totalCoins"), 1234);
    EXPECT_EQ(copy.getString("vehiclePurchased"), "110000000000000000000000000000");
}

TEST(KeyValueStore, WriteSurvivesTheProcessBeingKilledRightAfter) {
    TempDir dir;
    const fs::path file = dir / "store.db";
    for (auto durability : {KeyValueStore::Durability::ProcessDeath, KeyValueStore::Durability::PowerLoss}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore s;
            KeyValueStore::Options o;
            o.durability = durability;
            s.open(file, o);
            s.setInt("levelUnlocked", durability == KeyValueStore::Durability::PowerLoss ? 7 : 6);
            ::kill(::getpid(), SIGKILL);  // no destructors, no close
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        KeyValueStore s;
        ASSERT_EQ(s.open(file).status, KeyValueStore::OpenStatus::Opened);
        EXPECT_EQ(s.getInt("levelUnlocked"), durability == KeyValueStore::Durability::PowerLoss ? 7 : 6);
    }
}

TEST(KeyValueStore, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir / "store.db";
    const std::string garbage(3000, '\x5a');
    writeFile(file, garbage);

    LogCapture log;
    KeyValueStore s;
    const auto result = s.open(file, stamped("2024-05-01T10:20:30"));
    EXPECT_EQ(result.status, KeyValueStore::OpenStatus::Recovered);
    // Colons are not safe in every file system's names.
    EXPECT_EQ(result.movedAside, dir / "store.db.corrupt-2024-05-01T10-20-30");
    EXPECT_EQ(readFile(result.movedAside), garbage);
    EXPECT_NE(log.text().find("[warning] store:"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("store.db.corrupt-2024-05-01T10-20-30"), std::string::npos) << log.text();

    EXPECT_TRUE(s.entries().empty());
    s.setInt("totalCoins", 5);
    s.close();
    KeyValueStore again;
    EXPECT_EQ(again.open(file).status, KeyValueStore::OpenStatus::Opened);
    EXPECT_EQ(again.getInt("totalCoins"), 5);
}

TEST(KeyValueStore, DamagedPagesOfARealDatabaseAreDetected) {
    TempDir dir;
    const fs::path file = dir / "store.db";
    {
        KeyValueStore s;
        KeyValueStore::Options fast;  // setting up: 400 fsyncs would only slow the test
        fast.durability = KeyValueStore::Durability::ProcessDeath;
        s.open(file, fast);
        for (int i = 0; i < 400; ++i)
            s.setString("key" + std::to_string(i), std::string(60, static_cast<char>('a' + i % 26)));
    }  // closing checkpoints everything into the main file
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    for (std::size_t i = 4096; i < 3 * 4096; ++i)
        bytes[i] = static_cast<char>(i * 31);  // header intact, pages 2-3 wrecked
    writeFile(file, bytes);

    LogCapture log;
    KeyValueStore s;
    const auto result = s.open(file, stamped("t1"));
    EXPECT_EQ(result.status, KeyValueStore::OpenStatus::Recovered) << log.text();
    EXPECT_TRUE(fs::exists(dir / "store.db.corrupt-t1"));
    EXPECT_FALSE(s.hasKey("key1"));

    // A second recovery with the same stamp does not overwrite the first.
    s.close();
    writeFile(file, "junk");
    KeyValueStore t;
    EXPECT_EQ(t.open(file, stamped("t1")).movedAside, dir / "store.db.corrupt-t1-2");
    EXPECT_EQ(readFile(dir / "store.db.corrupt-t1-2"), "junk");
}

TEST(KeyValueStore, UnusableFolderFallsBackToMemory) {
    TempDir dir;
    writeFile(dir / "blocker", "a file where a folder should be");

    LogCapture log;
    KeyValueStore s;
    const auto result = s.open(dir / "blocker/sub/store.db");
    EXPECT_EQ(result.status, KeyValueStore::OpenStatus::InMemory);
    EXPECT_TRUE(s.inMemory());
    EXPECT_NE(log.text().find("[error] store:"), std::string::npos) << log.text();

    // The run goes on: values are kept for the session.
    s.setInt("totalCoins", 10);
    EXPECT_EQ(s.getInt("totalCoins"), 10);
}

// Runs `scenario` in a child process that permissions bind (root drops to "nobody"), so the
// read-only cases are tested whoever runs the tests. The child's exit code is the result: 0 =
// passed, anything else names the failed check.
int runUnprivileged(const std::function<int()>& scenario) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(scenario());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

TEST(KeyValueStore, ReadOnlyFolderFallsBackToMemoryAndLeavesTheOldStoreAlone) {
    TempDir dir;
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), readOnly | fs::perms::owner_write);  // mkdtemp makes it private
    fs::create_directory(dir / "empty");
    {
        fs::create_directory(dir / "saved");
        KeyValueStore s;
        ASSERT_EQ(s.open(dir / "saved/store.db").status, KeyValueStore::OpenStatus::Opened);
        s.setInt("totalCoins", 900);
    }  // closed: the WAL is checkpointed into the file and removed
    for (const char* sub : {"empty", "saved"}) fs::permissions(dir / sub, readOnly);

    const int failed = runUnprivileged([&] {
        LogCapture log;
        // A new store cannot be created: the run goes on in memory.
        KeyValueStore fresh;
        if (fresh.open(dir / "empty/store.db").status != KeyValueStore::OpenStatus::InMemory) return 1;
        if (log.count("[error] store:") < 1) return 2;
        fresh.setInt("totalCoins", 10);
        if (fresh.getInt("totalCoins") != 10) return 3;
        if (fs::exists(dir / "empty/store.db")) return 4;
        // An existing store that cannot be written is neither moved nor changed.
        KeyValueStore saved;
        if (saved.open(dir / "saved/store.db").status != KeyValueStore::OpenStatus::InMemory) return 5;
        saved.setInt("totalCoins", 1);
        return 0;
    });
    EXPECT_EQ(failed, 0);

    for (const char* sub : {"empty", "saved"}) fs::permissions(dir / sub, fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "saved"), fs::directory_iterator()), 1);
    KeyValueStore s;
    ASSERT_EQ(s.open(dir / "saved/store.db").status, KeyValueStore::OpenStatus::Opened);
    EXPECT_EQ(s.getInt("totalCoins"), 900);
}

TEST(KeyValueStore, TracedStoreWritesOneStoreEventPerWriteWithTheStoredType) {
    TempDir dir;
    ASSERT_TRUE(engine::Trace::open((dir / "trace.jsonl").string()));
    {
        KeyValueStore traced;
        KeyValueStore::Options o;
        o.traceWrites = true;
        traced.open(dir / "store.db", o);
        traced.setInt("totalCoins", 750);
        traced.setString("levelCount", "12");  // text that looks like a number stays text
        (void)traced.getInt("totalCoins");     // reads are not traced

        KeyValueStore quiet;  // stores the program does not mark write nothing
        quiet.openInMemory();
        quiet.setInt("other", 1);
    }
    engine::Trace::close();

    std::ifstream in(dir / "trace.jsonl");
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["ev"], "store");
    EXPECT_EQ(events[0]["key"], "totalCoins");
    EXPECT_EQ(events[0]["value"], nlohmann::json(750));
    EXPECT_EQ(events[1]["key"], "levelCount");
    EXPECT_EQ(events[1]["value"], nlohmann::json("12"));
}

TEST(KeyValueStore, ClosedStoreGivesDefaultsAndDropsWrites) {
    KeyValueStore s;  // never opened
    LogCapture log;
    EXPECT_EQ(s.getInt("x", 4), 4);
    EXPECT_EQ(s.getString("x", "d"), "d");
    EXPECT_FALSE(s.hasKey("x"));
    s.setInt("x", 1);
    s.setInt("y", 2);
    EXPECT_TRUE(s.entries().empty());
    EXPECT_EQ(log.count("[error]"), 1) << log.text();
}

// Values written together: all kept, or none. The refusal comes from inside the database (a
// trigger another connection installed, as a full disk or a damaged page would fail a write), so
// the first value of the batch has really been written before the second one fails.
TEST(KeyValueStore, ValuesWrittenTogetherAreKeptAllOrNone) {
    TempDir dir;
    KeyValueStore s;
    s.open(dir / "store.db");
    s.setInt("coins", 100);
    s.setString("owned", "100");
    std::vector<std::string> heard;
    s.setWriteListener([&](const std::string& key, const KeyValueStore::Value&) { heard.push_back(key); });

    EXPECT_TRUE(s.writeAll({{"owned", std::string("110")}, {"coins", 40}}));
    EXPECT_EQ(s.getString("owned"), "110");
    EXPECT_EQ(s.getInt("coins"), 40);
    EXPECT_EQ(heard, (std::vector<std::string>{"owned", "coins"}));
    EXPECT_TRUE(s.writeAll({}));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse_coins BEFORE UPDATE ON kv WHEN NEW.key = 'coins' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    heard.clear();
    {
        LogCapture log;
        EXPECT_FALSE(s.writeAll({{"owned", std::string("111")}, {"coins", 0}}));
        EXPECT_NE(log.text().find("none of the 2 values"), std::string::npos) << log.text();
    }
    EXPECT_EQ(s.getString("owned"), "110") << "the first value of a failed batch is rolled back";
    EXPECT_EQ(s.getInt("coins"), 40);
    EXPECT_TRUE(heard.empty());
    s.setString("owned", "101");  // the store goes on working after a failed batch
    EXPECT_EQ(s.getString("owned"), "101");

    // Another connection holding the write lock: the batch fails before writing anything.
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse_coins; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(s.writeAll({{"owned", std::string("111")}, {"coins", 0}}));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(s.getString("owned"), "101");
    EXPECT_EQ(s.getInt("coins"), 40);
    EXPECT_TRUE(s.writeAll({{"owned", std::string("111")}, {"coins", 0}}));
    EXPECT_EQ(s.getInt("coins"), 0);
}
