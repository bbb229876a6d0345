#pragma once
// Reads back a trace file a test had the engine write: the events of one name, in order.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace enginetest {

inline std::vector<nlohmann::json> traceEvents(const std::filesystem::path& file, const std::string& name) {
    std::fflush(nullptr);
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("ev", "") == name) out.push_back(j);
    }
    return out;
}

}  // namespace enginetest
