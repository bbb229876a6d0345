// The device's preferred languages come from the desktop's locale settings (LANG first, then
// the LANGUAGE list), as "de-DE" or "fr" codes the localisation package matches.

#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PreferredLanguages : public ::testing::Test {
protected:
    PreferredLanguages() {
        for (const char* name : {"LANG", "LANGUAGE"})
            if (const char* v = std::getenv(name)) saved_.push_back({name, v});
    }
    ~PreferredLanguages() override {
        ::unsetenv("LANG");
        ::unsetenv("LANGUAGE");
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(PreferredLanguages, ReadTheDesktopLocaleThenItsFallbacksAsCodes) {
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("LANGUAGE", "fr:en_GB", 1);
    EXPECT_EQ(engine::Device::preferredLanguages(), (std::vector<std::string>{"de-DE", "fr", "en-GB"}));
    ::unsetenv("LANGUAGE");
    ::setenv("LANG", "pt_BR", 1);
    EXPECT_EQ(engine::Device::preferredLanguages(), std::vector<std::string>{"pt-BR"});
}

}  // namespace
