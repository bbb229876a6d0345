#include "engine/store/KeyValueStore.h"

#include "engine/core/Trace.h"
#include "engine/store/Store.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps each value exactly as bound (an
// integer stays an integer, "5" stays text): that is what lets the store keep the type.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Statements are prepared once and reused; every use ends with a reset so no read
// transaction stays open between calls (an open one would pin the WAL and hide later writes).
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step, which happens before the caller returns.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

/// Reads column `col` of the current row as a Value; false for types the game never writes
/// (real, blob, null, integers beyond int), which every reader treats as absent-typed.
bool readValue(sqlite3_stmt* stmt, int col, KeyValueStore::Value& out) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            if (v < INT_MIN || v > INT_MAX) return false;
            out = static_cast<int>(v);
            return true;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            out = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
            return true;
        }
        default: return false;
    }
}

std::string fileSafe(std::string stamp) {
    for (char& c : stamp) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) c = '-';
    }
    return stamp.empty() ? "unknown" : stamp;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

/// Renames the database and its journal files to "<name>.corrupt-<stamp>" (a second one with the
/// same stamp gets "-2", "-3", ...). The shared-memory index is rebuilt from the WAL, so it is removed.
bool moveAside(const fs::path& path, const std::string& stamp, fs::path& aside, std::string& error) {
    std::error_code ec;
    aside = withSuffix(path, ".corrupt-" + stamp);
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside = withSuffix(path, ".corrupt-" + stamp + "-" + std::to_string(n));
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* journal : {"-wal", "-journal"}) {
        const fs::path from = withSuffix(path, journal);
        if (fs::exists(from, ec)) fs::rename(from, withSuffix(aside, journal), ec);
    }
    fs::remove(withSuffix(path, "-shm"), ec);
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    Store::unbindIf(this);
    closeHandle();
}

void KeyValueStore::closeHandle() {
    for (sqlite3_stmt** s : {&get_, &put_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::close() {
    closeHandle();
    path_.clear();
    inMemory_ = false;
}

KeyValueStore::OpenResult KeyValueStore::open(const fs::path& path) { return open(path, Options{}); }

KeyValueStore::OpenResult KeyValueStore::open(const fs::path& path, Options options) {
    close();
    durability_ = options.durability;
    traceWrites_ = options.traceWrites;
    OpenResult result;
    std::error_code ec;

    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        spdlog::error("store: cannot create folder {} ({}); progress will not be kept this run",
                      path.parent_path().string(), ec.message());
        openInMemory();
        return result;
    }
    if (fs::is_directory(path, ec)) {
        spdlog::error("store: {} is a folder, not a store file; progress will not be kept this run", path.string());
        openInMemory();
        return result;
    }

    const bool existed = fs::exists(path, ec);
    std::string error;
    bool busy = false;
    if (openFile(path, error, busy)) {
        result.status = OpenStatus::Opened;
        return result;
    }
    // Another process holding the file is no reason to throw its data away; neither is a
    // folder we cannot write a new file into.
    if (!existed || busy) {
        spdlog::error("store: cannot open {} ({}); progress will not be kept this run", path.string(), error);
        openInMemory();
        return result;
    }

    const std::string stamp = fileSafe(options.timestamp ? options.timestamp() : std::string());
    std::string moveError;
    if (!moveAside(path, stamp, result.movedAside, moveError)) {
        spdlog::error("store: {} is unusable ({}) and cannot be moved aside ({}); progress will not be kept this run",
                      path.string(), error, moveError);
        result.movedAside.clear();
        openInMemory();
        return result;
    }
    std::string freshError;
    if (!openFile(path, freshError, busy)) {
        spdlog::error(
            "store: {} was unusable ({}), moved aside as {}, but a fresh store cannot be created ({}); "
            "progress will not be kept this run",
            path.string(), error, result.movedAside.string(), freshError);
        openInMemory();
        return result;
    }
    spdlog::warn("store: {} was corrupt or unreadable ({}); moved it aside as {} and started a fresh store",
                 path.string(), error, result.movedAside.string());
    result.status = OpenStatus::Recovered;
    return result;
}

void KeyValueStore::openInMemory() {
    closeHandle();
    path_.clear();
    inMemory_ = true;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        spdlog::error("store: cannot open an in-memory store ({})", db_ ? sqlite3_errmsg(db_) : "out of memory");
        closeHandle();
        return;
    }
    std::string error;
    if (!configure(error)) {
        spdlog::error("store: cannot set up an in-memory store ({})", error);
        closeHandle();
    }
}

bool KeyValueStore::openFile(const fs::path& path, std::string& error, bool& busy) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        busy = (rc & 0xff) == SQLITE_BUSY;
        closeHandle();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "file is read-only";
        closeHandle();
        return false;
    }
    inMemory_ = false;
    if (!configure(error)) {
        busy = (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY || (sqlite3_errcode(db_) & 0xff) == SQLITE_LOCKED;
        closeHandle();
        return false;
    }
    path_ = path;
    return true;
}

bool KeyValueStore::configure(std::string& error) {
    // A short wait instead of failing at once when another connection holds the write lock.
    sqlite3_busy_timeout(db_, 250);

    auto pragmaText = [&](const char* sql, std::string& out) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = t ? t : "";
        } else if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };

    // The first statement is the first read of the file: a file that is not a database fails here.
    std::string mode;
    if (!pragmaText("PRAGMA journal_mode=WAL", mode)) return false;

    // Durability. In WAL mode a commit is complete once its frames are appended to the -wal file.
    // synchronous=FULL (the default, PowerLoss) fsyncs the WAL at every commit, so a write that
    // has returned survives even power loss; the game writes a handful of keys per level or
    // button press, and one fsync costs well under the 2 ms a write may take (bench_store).
    // synchronous=NORMAL (ProcessDeath) skips that fsync: the data sits in the kernel's page
    // cache and survives the process being killed at any moment (kill -9, a crash, the phone
    // reclaiming the app), never tearing the database, but power loss can drop the last commits.
    // Without WAL (a file system that can't map the shared index) the rollback journal with FULL
    // is used, which is durable at commit on its own.
    const bool wal = mode == "wal";
    if (!wal && !inMemory_)
        spdlog::warn("store: write-ahead log unavailable (journal mode {}); using a rollback journal", mode);
    std::string ignored;
    const char* sync =
        (wal && durability_ == Durability::ProcessDeath) ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (!pragmaText(sync, ignored)) return false;

    // quick_check reads every page and checks its structure (not index contents): enough to find a
    // damaged file at start, and cheap for a store of a few dozen keys.
    if (!inMemory_) {
        std::string check;
        if (!pragmaText("PRAGMA quick_check(1)", check)) return false;
        if (check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
            error = "integrity check: " + check;
            return false;
        }
    }
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return prepareStatements(error);
}

bool KeyValueStore::prepareStatements(std::string& error) {
    struct Spec {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Spec specs[] = {
        {&get_, "SELECT value FROM kv WHERE key = ?1"},
        {&put_, "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&all_, "SELECT key, value FROM kv ORDER BY key"},
    };
    for (const Spec& s : specs) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

namespace {
template <class T>
bool lookup(sqlite3* db, sqlite3_stmt* get, std::string_view key, bool& failing, T& out) {
    if (!get) return false;
    ResetOnExit reset{get};
    bindText(get, 1, key);
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        if (!failing) spdlog::error("store: reading \"{}\" failed ({})", key, sqlite3_errmsg(db));
        failing = true;
        return false;
    }
    KeyValueStore::Value v;
    if (!readValue(get, 0, v)) return false;
    if constexpr (std::is_same_v<T, bool>) {
        out = true;
        return true;
    } else {
        if (auto* typed = std::get_if<T>(&v)) {
            out = std::move(*typed);
            return true;
        }
        return false;
    }
}
}  // namespace

int KeyValueStore::getInt(std::string_view key, int def) const {
    int v = def;
    return lookup(db_, get_, key, failing_, v) ? v : def;
}

std::string KeyValueStore::getString(std::string_view key, const std::string& def) const {
    std::string v;
    return lookup(db_, get_, key, failing_, v) ? v : def;
}

bool KeyValueStore::hasKey(std::string_view key) const {
    if (!get_) return false;
    ResetOnExit reset{get_};
    bindText(get_, 1, key);
    return sqlite3_step(get_) == SQLITE_ROW;
}

void KeyValueStore::setInt(std::string_view key, int value) { write(key, Value(value)); }

void KeyValueStore::setString(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

int KeyValueStore::put(std::string_view key, const Value& value) {
    ResetOnExit reset{put_};
    bindText(put_, 1, key);
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(put_, 2, *i);
    else bindText(put_, 2, std::get<std::string>(value));
    return sqlite3_step(put_);
}

void KeyValueStore::announce(std::string_view key, const Value& value) {
    if (traceWrites_) Trace::emit("store", {{"key", key}, {"value", toJson(value)}});
    if (listener_) listener_(std::string(key), value);
}

bool KeyValueStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void KeyValueStore::write(std::string_view key, const Value& value) {
    if (!put_) {
        if (!failing_) spdlog::error("store: not open; dropping the write of \"{}\"", key);
        failing_ = true;
        return;
    }
    if (put(key, value) != SQLITE_DONE) {
        if (!failing_) spdlog::error("store: writing \"{}\" failed ({})", key, sqlite3_errmsg(db_));
        failing_ = true;
        return;
    }
    failing_ = false;
    announce(key, value);
}

bool KeyValueStore::writeAll(const std::vector<Entry>& entries) {
    if (entries.empty()) return true;
    if (!put_) {
        spdlog::error("store: not open; dropping the writes of \"{}\" and {} more", entries.front().key,
                      entries.size() - 1);
        return false;
    }
    // IMMEDIATE takes the write lock up front, so a busy file fails here, before any put.
    if (!exec("BEGIN IMMEDIATE")) {
        spdlog::error("store: cannot start writing \"{}\" and {} more ({})", entries.front().key, entries.size() - 1,
                      sqlite3_errmsg(db_));
        return false;
    }
    for (const Entry& e : entries) {
        if (put(e.key, e.value) == SQLITE_DONE) continue;
        spdlog::error("store: writing \"{}\" failed ({}); none of the {} values written together is kept", e.key,
                      sqlite3_errmsg(db_), entries.size());
        exec("ROLLBACK");
        return false;
    }
    if (!exec("COMMIT")) {
        spdlog::error("store: keeping \"{}\" and {} more failed ({}); none is kept", entries.front().key,
                      entries.size() - 1, sqlite3_errmsg(db_));
        exec("ROLLBACK");
        return false;
    }
    failing_ = false;
    for (const Entry& e : entries) announce(e.key, e.value);
    return true;
}

std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
    std::vector<Entry> out;
    if (!all_) return out;
    ResetOnExit reset{all_};
    while (sqlite3_step(all_) == SQLITE_ROW) {
        Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        e.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(all_, 0)));
        if (readValue(all_, 1, e.value)) out.push_back(std::move(e));
    }
    return out;
}

nlohmann::json KeyValueStore::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const Entry& e : entries()) out[e.key] = toJson(e.value);
    return out;
}

nlohmann::json KeyValueStore::toJson(const Value& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace engine
