/*
 * Turns script text into a queue of actions sorted by time and plays it through the handlers given
 * to define. Actions must be defined before parse, which rejects unknown names and wrong argument
 * counts. Entries before next_ have run; beginFrame moves next_ on as real time passes.
 */
#include "engine/core/Script.h"

#include "engine/core/Time.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace engine {

// The end check refuses trailing text: for "1.5x" parsing stops at the x and the result is false,
// though out already holds 1.5. Leading spaces and a plus sign fail too.
bool Script::toFloat(const std::string& text, float& out) {
    const char* b = text.data();
    auto [p, ec] = std::from_chars(b, b + text.size(), out);
    return ec == std::errc() && p == b + text.size();
}

void Script::define(const std::string& name, int minArgs, int maxArgs, Handler handler, bool restIsText) {
    actions_[name] = {minArgs, maxArgs, std::move(handler), restIsText};
}

bool Script::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the script file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

// Splits at spaces and tabs. Given rest, word number maxWords takes the remainder of the line
// without trailing blanks: with maxWords 3, "2 say hi there" gives "2", "say" and "hi there". A
// maxWords of 0 sets no limit.
static std::vector<std::string> splitWords(const std::string& s, std::size_t maxWords, std::string* rest) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        if (out.size() + 1 == maxWords && rest) {
            std::size_t end = s.find_last_not_of(" \t\r");
            *rest = s.substr(i, end - i + 1);
            out.push_back(*rest);
            return out;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool Script::parse(const std::string& text, const std::string& source, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Collected apart from queue_, so a bad line leaves the queue as it was.
    std::vector<Action> parsed;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // Lines of a CRLF file still end in a carriage return, which would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = source + ":" + std::to_string(lineNo) + ": ";
        std::vector<std::string> head = splitWords(line, 0, nullptr);
        if (head.size() < 2) {
            error = where + "expected 'SECONDS ACTION ARGS', got '" + line + "'";
            return false;
        }
        double at = 0.0;
        const char* b = head[0].data();
        auto [ptr, ec] = std::from_chars(b, b + head[0].size(), at);
        if (ec != std::errc() || ptr != b + head[0].size() || at < 0.0) {
            error = where + "'" + head[0] + "' is not a time in seconds";
            return false;
        }
        auto def = actions_.find(head[1]);
        if (def == actions_.end()) {
            error = where + "unknown action '" + head[1] + "'";
            return false;
        }
        std::vector<std::string> words = head;
        if (def->second.restIsText) {
            std::string rest;
            // The 2 stands for the time and the action name ahead of the arguments. A '#' inside
            // the text is kept.
            words = splitWords(line, static_cast<std::size_t>(def->second.maxArgs) + 2, &rest);
        } else {
            // Trailing comments are allowed after the arguments.
            auto hash = std::find_if(words.begin() + 2, words.end(),
                                     [](const std::string& w) { return !w.empty() && w[0] == '#'; });
            words.erase(hash, words.end());
        }
        const int argc = static_cast<int>(words.size()) - 2;
        // A negative maxArgs means no upper limit.
        if (argc < def->second.minArgs || (def->second.maxArgs >= 0 && argc > def->second.maxArgs)) {
            error = where + "action '" + head[1] + "' takes " + std::to_string(def->second.minArgs) +
                    (def->second.maxArgs == def->second.minArgs ? "" : " to " + std::to_string(def->second.maxArgs)) +
                    " arguments, got " + std::to_string(argc);
            return false;
        }
        parsed.push_back({at, head[1], Args(words.begin() + 2, words.end()), lineNo});
    }
    for (auto& a : parsed) queue_.push_back(std::move(a));
    sortQueue();
    return true;
}

void Script::schedule(Action action) {
    queue_.push_back(std::move(action));
    sortQueue();
}

void Script::sortQueue() {
    // Starts at next_ so that actions already run stay behind it. One scheduled with a time
    // already past lands at the front of the rest and runs at the next runDue; equal times keep
    // the order they were added in.
    std::stable_sort(queue_.begin() + static_cast<long>(next_), queue_.end(),
                     [](const Action& a, const Action& b) { return a.at < b.at; });
}

void Script::runDue(double realSeconds) {
    while (next_ < queue_.size() && queue_[next_].at <= realSeconds + 1e-9) {
        // Copied, and next_ moved on, before the handler runs: a handler may call schedule, which
        // can reallocate and re-sort the queue.
        const Action a = queue_[next_++];
        auto def = actions_.find(a.name);
        // Names added through schedule are not checked there, so one without a definition is
        // skipped.
        if (def == actions_.end()) continue;
        spdlog::debug("script: line {}: {}", a.line, a.name);
        def->second.handler(a.args);
    }
}

void Script::beginFrame() {
    // Nothing runs until a TimeState is bound.
    if (Time::state()) runDue(Time::realtimeSinceStartup());
}

}  // namespace engine
