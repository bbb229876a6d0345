#pragma once
// The persistent key-value store: one SQLite file holding a flat namespace of string keys, each
// with an integer or a text value. Every write is on the storage device (in the WAL, fsynced)
// when the call returns.
// The program opens one at start and binds it to engine::Store; tests open their own.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    /// A stored value keeps its type, so a dump writes a JSON number or string.
    using Value = std::variant<int, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    /// Called after every successful write, after the trace event (tests record writes with it).
    using WriteListener = std::function<void(const std::string& key, const Value& value)>;

    /// How much a finished write survives.
    enum class Durability {
        /// Survives the process being killed at any moment, not power loss (WAL, synchronous=NORMAL).
        ProcessDeath,
        /// On the storage device when the call returns: one fsync per write (WAL, synchronous=FULL). Default.
        PowerLoss,
    };

    struct Options {
        Durability durability = Durability::PowerLoss;
        /// Writes trace event `store` {key, value} for every write (the program's store sets it;
        /// test stores leave it off). The event is written after the value is on disk.
        bool traceWrites = false;
        /// Names a file moved aside: "<name>.corrupt-<timestamp>". Asked only when needed; the
        /// caller supplies it (from its clock) so the store itself never reads the wall clock.
        std::function<std::string()> timestamp;
    };

    enum class OpenStatus {
        Opened,     ///< the file at the path is in use (existing or newly created)
        Recovered,  ///< the old file was unusable, moved aside; a fresh file is in use
        InMemory,   ///< no file could be used: values last only until close
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::InMemory;
        std::filesystem::path movedAside;  ///< where the unusable file went (Recovered only)
    };

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens (creating folders and file as needed). Never throws: an unusable file is moved
    /// aside and replaced by a fresh one; if no file can be used at all the store runs in memory.
    OpenResult open(const std::filesystem::path& path, Options options);
    OpenResult open(const std::filesystem::path& path);
    /// A store that keeps nothing after close (tests, --no-save style runs).
    void openInMemory();
    /// Closes the file; every write is already durable, so nothing is lost. Reads then give defaults.
    void close();

    bool isOpen() const { return db_ != nullptr; }
    bool inMemory() const { return inMemory_; }
    /// The file in use (empty when in memory).
    const std::filesystem::path& path() const { return path_; }

    /// Integer under key; `def` when absent or when the key holds text (values are not validated).
    int getInt(std::string_view key, int def = 0) const;
    void setInt(std::string_view key, int value);
    /// Text under key; `def` when absent or when the key holds an integer.
    std::string getString(std::string_view key, const std::string& def = "") const;
    void setString(std::string_view key, std::string_view value);
    /// True when the key exists, whatever its value.
    bool hasKey(std::string_view key) const;
    /// Writes every entry in one transaction: afterwards either all of them are stored or, when
    /// any write fails, none is (the old values stay, the failure is logged) and the answer is
    /// false. Values that belong together (a price paid and the thing bought) go through here,
    /// so a crash or a full disk can never keep one without the other. Trace events and the
    /// write listener follow the commit, in the order given. An empty list writes nothing.
    bool writeAll(const std::vector<Entry>& entries);
    /// Every key with its value, sorted by key (for --dump-store).
    std::vector<Entry> entries() const;
    /// entries() as one JSON object {key: number or string}.
    nlohmann::json toJson() const;
    /// A value as the trace and the dump write it: a JSON number or string.
    static nlohmann::json toJson(const Value& value);

    void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }

private:
    bool openFile(const std::filesystem::path& path, std::string& error, bool& busy);
    bool configure(std::string& error);
    bool prepareStatements(std::string& error);
    void write(std::string_view key, const Value& value);
    /// One bound put; SQLITE_DONE on success.
    int put(std::string_view key, const Value& value);
    /// Trace event and listener of a stored write.
    void announce(std::string_view key, const Value& value);
    bool exec(const char* sql);
    void closeHandle();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::filesystem::path path_;
    Durability durability_ = Durability::PowerLoss;
    bool inMemory_ = false;
    bool traceWrites_ = false;
    mutable bool failing_ = false;  // one log per run of failed statements, not one per call
    WriteListener listener_;
};

}  // namespace engine
