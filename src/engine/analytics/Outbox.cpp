#include "engine/analytics/Outbox.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <system_error>

namespace engine::analytics {

namespace {

// The number of a line we wrote: the value of its last "seq" key (written last, so a "seq"
// inside a name or value, which JSON escapes, never comes after it). 0 for anything else.
std::uint64_t seqOf(const std::string& line) {
    const auto at = line.rfind("\"seq\":");
    if (at == std::string::npos || line.empty() || line.back() != '}') return 0;
    std::uint64_t seq = 0;
    const char* first = line.data() + at + 6;
    const char* last = line.data() + line.size() - 1;
    const auto [end, ec] = std::from_chars(first, last, seq);
    return ec == std::errc{} && end == last ? seq : 0;
}

// Writes `text` to `path` through a temporary file and a rename, so a reader sees the old
// contents or the new, never a part.
bool writeAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

std::string Outbox::formatLine(const std::string& name, const std::vector<Parameter>& params, std::uint64_t seq) {
    nlohmann::json p = nlohmann::json::object();
    for (const Parameter& param : params) p[param.name] = param.value;
    // Keys in this order: the reader of our own lines relies on "seq" coming last.
    std::string line =
        "{\"name\":" + nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += ",\"params\":" + p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += ",\"seq\":" + std::to_string(seq) + "}";
    return line;
}

bool Outbox::open(const std::filesystem::path& folder, Limits limits) {
    file_.close();
    memory_.clear();
    limits_ = limits;
    limits_.memoryEvents = std::max<std::size_t>(1, limits_.memoryEvents);
    limits_.fileEvents = std::max<std::size_t>(1, limits_.fileEvents);
    eventsPath_ = folder / "events.jsonl";
    markerPath_ = folder / "sent";
    doneUpTo_ = loadedUpTo_ = lastSeq_ = 0;
    fileLines_ = unsent_ = dropped_ = 0;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    if (std::ifstream marker(markerPath_); marker) marker >> doneUpTo_;
    lastSeq_ = doneUpTo_;
    bool endsInNewline = true;
    {
        std::ifstream in(eventsPath_, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            ++fileLines_;
            endsInNewline = !in.eof();
            const std::uint64_t seq = seqOf(line);
            if (seq == 0) {
                spdlog::warn("analytics: skipping an unreadable line in {}", eventsPath_.string());
                continue;
            }
            if (seq > doneUpTo_) ++unsent_;
            lastSeq_ = std::max(lastSeq_, seq);
        }
    }
    if (!openForAppend()) {
        spdlog::warn("analytics: cannot write {}; events are not kept", eventsPath_.string());
        return false;
    }
    // A line cut short by a crash must not swallow the next one.
    if (!endsInNewline) file_ << '\n';
    if (fileLines_ > unsent_) compact();
    if (unsent_ > limits_.fileEvents) {
        while (unsent_ > limits_.fileEvents && dropOldest()) {}
        writeMarker();
    }
    refill();
    return true;
}

bool Outbox::openForAppend() {
    file_.open(eventsPath_, std::ios::binary | std::ios::app);
    return file_.is_open() && file_.good();
}

std::uint64_t Outbox::append(const std::string& name, const std::vector<Parameter>& params) {
    if (!file_.is_open()) return 0;
    const std::uint64_t seq = lastSeq_ + 1;
    const std::string line = formatLine(name, params, seq);
    // Flushed at once: an event the game logged survives a crash of the game.
    file_ << line << '\n';
    file_.flush();
    if (!file_) {
        spdlog::warn("analytics: cannot write {}; event {} is lost", eventsPath_.string(), name);
        file_.clear();
        return 0;
    }
    const bool allLoaded = loadedUpTo_ == lastSeq_;
    lastSeq_ = seq;
    ++fileLines_;
    ++unsent_;
    if (allLoaded && memory_.size() < limits_.memoryEvents) {
        memory_.push_back({seq, line});
        loadedUpTo_ = seq;
    }
    if (unsent_ > limits_.fileEvents) {
        dropOldest();
        writeMarker();
    }
    return seq;
}

bool Outbox::dropOldest() {
    if (memory_.empty()) refill();
    if (memory_.empty()) return false;
    if (dropped_ % 1000 == 0)
        spdlog::warn("analytics: {} events wait to be sent, the most kept; dropping the oldest", limits_.fileEvents);
    doneUpTo_ = memory_.front().seq;
    memory_.pop_front();
    --unsent_;
    ++dropped_;
    return true;
}

std::vector<Outbox::Line> Outbox::front(std::size_t count) {
    if (memory_.size() < count) refill();
    std::vector<Line> out;
    for (std::size_t i = 0; i < memory_.size() && i < count; ++i) out.push_back(memory_[i]);
    return out;
}

void Outbox::markSent(std::uint64_t seq) {
    if (seq <= doneUpTo_) return;
    while (!memory_.empty() && memory_.front().seq <= seq) {
        memory_.pop_front();
        --unsent_;
    }
    doneUpTo_ = seq;
    writeMarker();
    if (fileLines_ >= unsent_ + limits_.deadLines) compact();
    if (memory_.size() < limits_.memoryEvents / 2) refill();
}

// Takes the next unsent lines from the file into memory, up to the memory limit.
void Outbox::refill() {
    if (loadedUpTo_ >= lastSeq_ || memory_.size() >= limits_.memoryEvents) return;
    file_.flush();
    const std::uint64_t after = std::max(loadedUpTo_, doneUpTo_);
    std::ifstream in(eventsPath_, std::ios::binary);
    for (std::string line; memory_.size() < limits_.memoryEvents && std::getline(in, line);) {
        const std::uint64_t seq = seqOf(line);
        if (seq <= after) continue;
        memory_.push_back({seq, line});
        loadedUpTo_ = seq;
    }
    // Everything readable is in memory: later events may join it directly.
    if (memory_.size() < limits_.memoryEvents) loadedUpTo_ = lastSeq_;
}

// Rewrites the file without the lines that are done.
void Outbox::compact() {
    file_.flush();
    std::string kept;
    std::size_t lines = 0;
    {
        std::ifstream in(eventsPath_, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (seqOf(line) <= doneUpTo_) continue;
            kept += line;
            kept += '\n';
            ++lines;
        }
    }
    file_.close();
    if (writeAtomically(eventsPath_, kept)) fileLines_ = lines;
    else spdlog::warn("analytics: cannot rewrite {}", eventsPath_.string());
    openForAppend();
}

void Outbox::writeMarker() {
    if (!writeAtomically(markerPath_, std::to_string(doneUpTo_) + "\n"))
        spdlog::warn("analytics: cannot write {}", markerPath_.string());
}

}  // namespace engine::analytics
