#pragma once
// A copy of the shipped levels folder, in which a test may spoil one file; removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace leveltest {

struct LevelsCopy {
    // One folder per test, since ctest runs the tests of a file side by side.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        (std::string("td_levels_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path dir = root / "levels";
    LevelsCopy() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::copy(std::string(TD_SOURCE_ASSETS) + "/levels", dir, std::filesystem::copy_options::recursive);
    }
    ~LevelsCopy() { std::filesystem::remove_all(root); }
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file, std::ios::trunc) << text;
    }
};

}  // namespace leveltest
