#pragma once
// The analytics outbox: every event is one JSON line appended to a file, numbered in order
// ({"name":..,"params":{..},"seq":N}). A small marker file says which numbers are done (sent or
// dropped); on the next start the lines above it are what is left to send. At most
// `Limits::fileEvents` events wait: a newer one pushes the oldest out. At most
// `Limits::memoryEvents` lines are held in memory; the rest are read back from the file as the
// ones in memory leave. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine::analytics {

/// One named value of an event.
struct Parameter {
    std::string name;
    std::string value;
};

class Outbox {
public:
    struct Limits {
        /// Unsent events kept; beyond this the oldest are dropped with a warning.
        std::size_t fileEvents = 10000;
        /// Unsent lines held in memory at most.
        std::size_t memoryEvents = 500;
        /// Done lines that may stay in the file before it is rewritten without them.
        std::size_t deadLines = 1000;
    };
    /// One line waiting to be sent.
    struct Line {
        std::uint64_t seq;
        std::string json;
    };

    /// Opens (creating) `folder`/events.jsonl and its marker `folder`/sent. False when the folder
    /// or the file cannot be written; the outbox then takes no events.
    bool open(const std::filesystem::path& folder, Limits limits);
    bool isOpen() const { return file_.is_open(); }

    /// Appends one event; returns its number, or 0 when it could not be written.
    std::uint64_t append(const std::string& name, const std::vector<Parameter>& params);
    /// The oldest unsent lines, up to `count` (fewer only when fewer wait).
    std::vector<Line> front(std::size_t count);
    /// Every event up to and including `seq` is done: the marker moves, memory and file let go.
    void markSent(std::uint64_t seq);

    /// Events written but not yet done (in memory or only in the file).
    std::size_t unsent() const { return unsent_; }
    /// Unsent lines held in memory.
    std::size_t inMemory() const { return memory_.size(); }
    /// Events dropped because the outbox was full, since open.
    std::size_t dropped() const { return dropped_; }
    std::uint64_t sentUpTo() const { return doneUpTo_; }
    std::uint64_t lastSeq() const { return lastSeq_; }

    /// The JSON line of one event (no newline).
    static std::string formatLine(const std::string& name, const std::vector<Parameter>& params, std::uint64_t seq);

private:
    void refill();
    bool dropOldest();
    void compact();
    void writeMarker();
    bool openForAppend();

    std::filesystem::path eventsPath_, markerPath_;
    Limits limits_;
    std::ofstream file_;
    std::deque<Line> memory_;       // seq doneUpTo_+1 .. loadedUpTo_, in order
    std::uint64_t doneUpTo_ = 0;    // the marker
    std::uint64_t loadedUpTo_ = 0;  // last seq taken into memory
    std::uint64_t lastSeq_ = 0;     // last seq written
    std::size_t fileLines_ = 0;     // lines in the file, done or not
    std::size_t unsent_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace engine::analytics
