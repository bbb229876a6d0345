/*
 * Writes events as one JSON object per line to a file or stdout, stamped with real and game time;
 * emit does nothing while no output is open.
 */
#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <cmath>

namespace engine {

bool Trace::open(const std::string& path) {
    close();
    if (path == "-") {
        out_ = stdout;
        ownsFile_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = out_ != nullptr;
    return out_ != nullptr;
}

void Trace::close() {
    // Only a file opened here is closed; stdout is just flushed.
    if (out_ && ownsFile_) std::fclose(out_);
    else if (out_) std::fflush(out_);
    out_ = nullptr;
    ownsFile_ = false;
}

void Trace::emit(const char* event, nlohmann::json fields) {
    if (!out_) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    const TimeState* t = Time::state();
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    line["t"] = t ? std::round(t->realtimeSinceStartup * 1000.0) / 1000.0 : 0.0;
    line["gt"] = t ? std::round(t->time * 1000.0) / 1000.0 : 0.0;
    line["ev"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 is replaced, where the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    // Flushed per line so that a crash loses no earlier events.
    std::fflush(out_);
}

}  // namespace engine
