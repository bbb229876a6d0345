/*
 * Builds the default logger from a console sink, an optional file sink and a sink that passes
 * records on to the trace. The logger lets everything from debug up through, and each sink then
 * does its own filtering.
 */
#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <memory>
#include <mutex>

namespace engine::log {

namespace {
// Forwards warnings and errors to the trace. The trace is only written from the main thread,
// so a record from another thread is dropped here rather than interleaved.
class TraceSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level < spdlog::level::warn) return;
        // Levels above warning, critical included, all become "error". The payload is a view
        // without a terminating zero, so it is copied by its size.
        Trace::emit("log", {{"level", msg.level == spdlog::level::warn ? "warning" : "error"},
                            {"text", std::string(msg.payload.data(), msg.payload.size())}});
    }
    void flush_() override {}
};
}  // namespace

void init(const std::string& logFile, bool verbose) {
    std::vector<spdlog::sink_ptr> sinks;
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(verbose ? spdlog::level::debug : spdlog::level::warn);
    sinks.push_back(console);
    if (!logFile.empty()) {
        try {
            // The true flag empties an existing file, so each run starts a new log. Opening can
            // throw, in which case logging goes on without the file.
            auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true);
            file->set_level(spdlog::level::debug);
            sinks.push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            // Written straight to the console sink, because the new logger does not exist yet.
            console->log(spdlog::details::log_msg("log", spdlog::level::warn,
                                                  std::string("log: cannot open log file: ") + e.what()));
        }
    }
    sinks.push_back(std::make_shared<TraceSink>());
    auto logger = std::make_shared<spdlog::logger>("tandem", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::debug);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // Warnings and errors are flushed at once, while lower levels may stay buffered until
    // shutdown.
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

void shutdown() {
    if (auto l = spdlog::default_logger()) l->flush();
}

}  // namespace engine::log
