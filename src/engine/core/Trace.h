#pragma once
// The trace: one JSON object per line ({"t", "gt", "ev", fields...}) for tests outside the
// program. Event names and field names are a contract, listed in docs/TRACE.md.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace engine {

class Trace {
public:
    /// Starts writing to a file path, or to stdout for "-". Returns false if the file can't be opened.
    static bool open(const std::string& path);
    static void close();
    static bool enabled() { return out_ != nullptr; }
    /// Writes one event with the current real and game time. No-op when tracing is off.
    static void emit(const char* event, nlohmann::json fields = nlohmann::json::object());

private:
    static inline std::FILE* out_ = nullptr;
    static inline bool ownsFile_ = false;
};

}  // namespace engine
