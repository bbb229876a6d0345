#pragma once
// A fresh analytics folder per test, removed afterwards, and a reader of its event file.

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace analyticstest {

inline std::filesystem::path freshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::temp_directory_path() /
                  ("td_analytics_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(folder);
    return folder;
}

/// `prefix` followed by `i` (built in place: GCC 12 misreads a short literal plus a string).
inline std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

/// The lines of a file, each as it stands.
inline std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

/// The "seq" of every event in a JSON array (one upload's body).
inline std::vector<std::uint64_t> seqsOfBatch(const std::string& body) {
    std::vector<std::uint64_t> out;
    const auto batch = nlohmann::json::parse(body, nullptr, false);
    if (!batch.is_array()) return out;
    for (const auto& e : batch) out.push_back(e.value("seq", std::uint64_t{0}));
    return out;
}

}  // namespace analyticstest
