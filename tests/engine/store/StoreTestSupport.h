/*
 * Gives store tests a scratch folder on disk and a searchable copy of what was logged, both undone
 * at the end of their scope. The capture swaps spdlog's process-wide default logger, so it must be
 * alive before the calls whose messages a test wants to see.
 */
#pragma once
// Helpers for store tests: a scratch folder removed afterwards, and a capture of log lines.

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace storetest {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and path_ is
        // taken only afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "td-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~TempDir() {
        // With an error code, a failed removal does not throw out of the destructor, which would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Replaces the default logger while alive; text() is everything logged so far.
class LogCapture {
public:
    LogCapture() : previous_(spdlog::default_logger()) {
        // The sink keeps a reference to out_ and takes no lock, so log from one thread only.
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out_);
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_level(spdlog::level::debug);
        logger->set_pattern("[%l] %v");
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::string text() const { return out_.str(); }
    int count(const std::string& needle) const {
        const std::string s = out_.str();
        int n = 0;
        // Moving on by one character also counts overlapping matches: "aa" is found twice in
        // "aaa".
        for (auto at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
        return n;
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace storetest
