// The kit's data files: the shipped catalogue and settings load, and bad fields are named.
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <gtest/gtest.h>

using vehicle::KitSettings;
using vehicle::VehicleCatalogue;

TEST(VehicleCatalogue, ShippedCataloguesLoad) {
    VehicleCatalogue garage, ai;
    std::string error;
    ASSERT_TRUE(VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", garage, error)) << error;
    ASSERT_EQ(garage.vehicles.size(), 30u);
    EXPECT_EQ(garage.vehicles[0].style, "sports");
    EXPECT_FLOAT_EQ(garage.vehicles[0].mass, 1350.0f);
    ASSERT_TRUE(VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/ai.json", ai, error)) << error;
    EXPECT_FALSE(ai.vehicles.empty());
}

TEST(VehicleCatalogue, BadFieldsAreNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"cars":[]})", "\"vehicles\""},
        {R"({"vehicles":[{"model":{"size":[1,2]}}]})", "vehicles[0].model.size"},
        {R"({"vehicles":[{}, {"model":{"mass":-5}}]})", "vehicles[1].model.mass"},
        {R"({"vehicles":[{"model":{"size":[0.1,1,1]}}]})", "model.size"},
    };
    for (const Case& c : cases) {
        VehicleCatalogue cat;
        std::string error;
        EXPECT_FALSE(VehicleCatalogue::parse(c.text, "cat.json", cat, error)) << c.text;
        EXPECT_NE(error.find("cat.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(KitSettings, ShippedSettingsUseTheTouchScreen) {
    KitSettings k;
    std::string error;
    ASSERT_TRUE(KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", k, error)) << error;
    EXPECT_EQ(k.inputMode, vehicle::InputMode::TouchScreen);
    EXPECT_FLOAT_EQ(k.tuning.engineTorque, 2500.0f);
    EXPECT_GE(k.chain.links, 2);
}

TEST(KitSettings, MissingFieldsKeepDefaultsAndBadOnesAreNamed) {
    KitSettings k;
    std::string error;
    ASSERT_TRUE(KitSettings::parse(R"({"inputMode":0, "chain":{"links":5}})", "kit.json", k, error)) << error;
    EXPECT_EQ(k.inputMode, vehicle::InputMode::Keyboard);
    EXPECT_EQ(k.chain.links, 5);
    EXPECT_FLOAT_EQ(k.chain.linkLength, vehicle::ChainSettings{}.linkLength);

    const std::pair<const char*, const char*> bad[] = {
        {R"({"inputMode":3})", "inputMode"},
        {R"({"engine":{"useTurbo":1}})", "engine.useTurbo"},
        {R"({"engine":{"minEngineRPM":5000,"maxEngineRPM":4000}})", "engine.maxEngineRPM"},
        {R"({"chain":{"links":1}})", "chain.links"},
        {R"({"camera":[]})", "camera"},
        {R"(not json)", "kit.json"},
    };
    for (const auto& [text, field] : bad) {
        KitSettings s;
        EXPECT_FALSE(KitSettings::parse(text, "kit.json", s, error)) << text;
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
}
