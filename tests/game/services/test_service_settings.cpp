/*
 * Checks that service settings load from the shipped build file, that an override file changes
 * only the keys it names, and that a faulty override is refused. The settings are loaded into
 * engine::Settings, overrides are applied on top, and FromBuildSettings then reads out the result.
 */
#include "engine/device/Settings.h"
#include "tandem/services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed out. The caller removes the file.
std::string writeTemp(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << text;
    return path.string();
}

TEST(ServiceSettings, ShippedSettingsLoadAndAnOverrideReplacesThem) {
    std::string error;
    ASSERT_TRUE(engine::Settings::load(std::string(TD_SOURCE_ASSETS) + "/settings/build.json", error)) << error;
    tandem::ServiceSettings s = tandem::ServiceSettings::FromBuildSettings();
    EXPECT_FALSE(s.XMLLink.empty());
    EXPECT_FALSE(s.menuAdHosts[1].empty());
    EXPECT_FALSE(s.developerNames[2].empty());
    EXPECT_TRUE(s.collectorUrl.empty());

    const std::string file =
        writeTemp("td_services_override",
                  R"({"services": {"XMLLink": "http://127.0.0.1:9/main.xml", "account": 2, "isPotrait": true}})");
    ASSERT_TRUE(engine::Settings::applyOverrides(file, error)) << error;
    // Read again, because the earlier value was taken before the override.
    s = tandem::ServiceSettings::FromBuildSettings();
    EXPECT_EQ(s.XMLLink, "http://127.0.0.1:9/main.xml");
    EXPECT_EQ(s.account, 2);
    EXPECT_TRUE(s.isPotrait);
    EXPECT_FALSE(s.thirdPublisherPrefix.empty());  // the rest stays as shipped
    std::filesystem::remove(file);
}

TEST(ServiceSettings, MisspeltOrMistypedServiceKeysAreRefused) {
    // In turn: an unknown key, text where a number belongs, too few hosts, and a number among the
    // names.
    const char* bad[] = {
        R"({"services": {"XMLLnk": "x"}})",
        R"({"services": {"account": "zero"}})",
        R"({"services": {"menuAdHosts": ["https://only.one"]}})",
        R"({"services": {"developerNames": ["a", "b", 3]}})",
    };
    for (const char* text : bad) {
        const std::string file = writeTemp("td_services_bad", text);
        std::string error;
        EXPECT_FALSE(engine::Settings::applyOverrides(file, error)) << text;
        EXPECT_NE(error.find("services"), std::string::npos) << error;
        std::filesystem::remove(file);
    }
}

}  // namespace
