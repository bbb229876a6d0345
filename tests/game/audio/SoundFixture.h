#pragma once
// A small engine with the recording sound device and the trace written to a temporary file, so
// tests can check both what was played and what the trace says about it.

#include "engine/audio/Audio.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/Trace.h"

#include "engine/core/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("td_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Audio::setMasterVolume(1.0f);
        device = &engine::Audio::install<engine::NullSoundDevice>();
        ASSERT_TRUE(engine::Trace::open((dir / "trace.jsonl").string()));
    }
    void TearDown() override {
        engine::Trace::close();
        engine::Audio::shutdown();
        std::filesystem::remove_all(dir);
    }
    /// The trace's `sound` events so far, as {slot, channel}.
    std::vector<std::pair<int, std::string>> soundEvents() const {
        std::vector<std::pair<int, std::string>> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.at("ev") == "sound") out.emplace_back(j.at("slot").get<int>(), j.at("channel").get<std::string>());
        }
        return out;
    }

    std::filesystem::path dir;
    enginetest::TestEngine eng;
    engine::NullSoundDevice* device = nullptr;
};

}  // namespace soundtest
