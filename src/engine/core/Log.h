#pragma once
// The developer log: spdlog to stderr and to a log file in the data folder. Warnings and
// errors are also written to the trace as `log` events. Modules log through spdlog directly,
// starting each message with their name ("store: ...").

#include <string>

namespace engine::log {

/// Installs the default logger. An empty logFile logs to stderr only.
void init(const std::string& logFile, bool verbose);
void shutdown();

}  // namespace engine::log
