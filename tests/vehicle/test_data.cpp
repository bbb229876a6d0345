// The kit's data files: the shipped catalogue and settings load, and bad fields are named.
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <gtest/gtest.h>

using vehicle::KitSettings;
using vehicle::VehicleCatalogue;

// Checks the shipped JSON files for a few known values, and feeds small inline texts to the
// parsers to see that bad ones are refused with a message leading to the field. load takes a path,
// while parse takes the text and a label that begins the message, so bad input needs no file on
// disk. Both return false on failure and report through the error string. The last test ties the
// defaults built into the code to the shipped chain settings, so a change to either must be made
// in both.
TEST(VehicleCatalogue, ShippedCataloguesLoad) {
    VehicleCatalogue garage, ai;
    std::string error;
    ASSERT_TRUE(VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", garage, error)) << error;
    // The count is exact, so adding or removing a garage car means changing this number too.
    ASSERT_EQ(garage.vehicles.size(), 30u);
    EXPECT_EQ(garage.vehicles[0].style, "sports");
    EXPECT_FLOAT_EQ(garage.vehicles[0].mass, 1350.0f);
    ASSERT_TRUE(VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/ai.json", ai, error)) << error;
    EXPECT_FALSE(ai.vehicles.empty());
}

TEST(VehicleCatalogue, BadFieldsAreNamed) {
    struct Case {
        const char* text;
        // Searched for inside the error, so an entry may stop early and only the words it spells
        // out are checked.
        const char* message;
    };
    // The place is given as a path with list positions from zero: a bad mass in the second vehicle
    // is vehicles[1].model.mass. The first text both lacks vehicles and has an unknown key, and
    // the missing list must be reported; the second has its vehicles, so there the unknown key
    // must be.
    const Case cases[] = {
        {R"({"cars":[]})", "cat.json: vehicles: missing"},
        {R"({"vehicles":[{"name":"a"}], "cars":[]})", "cat.json: cars: unknown key"},
        {R"({"vehicles":[{"name":"a","model":{"size":[1,2]}}]})",
         "cat.json: vehicles[0].model.size: expected a list of 3 numbers"},
        {R"({"vehicles":[{"name":"a"}, {"name":"b","model":{"mass":-5}}]})",
         "cat.json: vehicles[1].model.mass: expected a number from 100 to 100000, got -5"},
        {R"({"vehicles":[{"name":"a","model":{"size":[0.1,1,1]}}]})",
         "cat.json: vehicles[0].model.size: should be a width of 0.3"},
        {R"({"vehicles":[{"name":"a","model":{"style":"rocket"}}]})",
         R"(cat.json: vehicles[0].model.style: expected one of sports)"},
        {R"({"vehicles":[{"name":"a","cost":4.7}]})", "cat.json: vehicles[0].cost: expected a whole number, got 4.7"},
        {R"({"vehicles":[{"name":"a","model":{"topSpeed":"fast"}}]})",
         R"(cat.json: vehicles[0].model.topSpeed: expected a number, got "fast")"},
        {R"({"vehicles":[{"name":"a","model":{"bodyColour":[1,0,0]}}]})",
         R"(cat.json: vehicles[0].model.bodyColour: unknown key (did you mean "bodyColor"?))"},
        {R"({"vehicles":[{"cost":5}]})", "cat.json: vehicles[0].name: missing"},
        {R"({"vehicles":[{"name":"a","model":{"power":0}}]})",
         "cat.json: vehicles[0].model.power: expected a number from 0.2 to 5, got 0"},
        {R"({"vehicles":[{"name":"a","model":{"grip":9}}]})",
         "cat.json: vehicles[0].model.grip: expected a number from 0.2 to 3, got 9"},
    };
    for (const Case& c : cases) {
        // A fresh catalogue for each text keeps one case from affecting the next.
        VehicleCatalogue cat;
        std::string error;
        EXPECT_FALSE(VehicleCatalogue::parse(c.text, "cat.json", cat, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(KitSettings, ShippedSettingsUseTheTouchScreen) {
    KitSettings k;
    std::string error;
    ASSERT_TRUE(KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", k, error)) << error;
    EXPECT_EQ(k.inputMode, vehicle::InputMode::TouchScreen);
    EXPECT_FLOAT_EQ(k.tuning.engineTorque, 2500.0f);
    // Two is the smallest count the parser accepts, as the bad cases below show. The exact number
    // is compared with the built-in default in the last test.
    EXPECT_GE(k.chain.links, 2);
}

TEST(KitSettings, MissingFieldsKeepDefaultsAndBadOnesAreNamed) {
    KitSettings k;
    std::string error;
    // The chain object is given with just one of its fields, so this also shows that a partly
    // filled group keeps the defaults of its other fields.
    ASSERT_TRUE(KitSettings::parse(R"({"inputMode":0, "chain":{"links":5}})", "kit.json", k, error)) << error;
    EXPECT_EQ(k.inputMode, vehicle::InputMode::Keyboard);
    EXPECT_EQ(k.chain.links, 5);
    // Compared with a fresh ChainSettings rather than a number, so the default can be retuned
    // without touching this test.
    EXPECT_FLOAT_EQ(k.chain.linkLength, vehicle::ChainSettings{}.linkLength);

    // Covers wrong types, ranges, misspelt keys and a rule between two fields: a maximum of 4000
    // rpm is refused because the minimum is 5000. A link count of 4.7 is an error and is not cut
    // down to 4.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"inputMode":3})", "kit.json: inputMode: expected a whole number from 0 to 1, got 3"},
        {R"({"engine":{"useTurbo":1}})", "kit.json: engine.useTurbo: expected true or false, got 1"},
        {R"({"engine":{"minEngineRPM":5000,"maxEngineRPM":4000}})",
         "kit.json: engine.maxEngineRPM: should exceed minEngineRPM"},
        {R"({"chain":{"links":1}})", "kit.json: chain.links: expected a whole number from 2 to 32, got 1"},
        {R"({"chain":{"links":4.7}})", "kit.json: chain.links: expected a whole number, got 4.7"},
        {R"({"chain":{"linkMass":0}})", "kit.json: chain.linkMass: expected a number from 0.1 to 1000, got 0"},
        {R"({"chain":{"twistLimt":30}})", R"(kit.json: chain.twistLimt: unknown key (did you mean "twistLimit"?))"},
        {R"({"camera":[]})", "kit.json: camera: expected an object, got a list"},
        {R"({"wheels":{}})", "kit.json: wheels: unknown key"},
        {R"(not json)", "kit.json: not valid JSON"},
    };
    for (const auto& [text, message] : bad) {
        KitSettings s;
        EXPECT_FALSE(KitSettings::parse(text, "kit.json", s, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
    }
}

TEST(KitSettings, BuiltInChainDefaultsAgreeWithTheShippedFile) {
    // A kit used without its file (samples, tests) must drive the chain the game ships.
    KitSettings k;
    std::string error;
    ASSERT_TRUE(KitSettings::load(TD_SOURCE_ASSET_DIR "/vehicles/kit.json", k, error)) << error;
    // Default-constructed, so it holds what a kit gets when no file is read.
    const vehicle::ChainSettings d;
    // Fields are compared one by one, so a new chain setting is covered only once it has a line
    // here. The float checks allow for the tiny rounding of decimal text.
    EXPECT_EQ(k.chain.links, d.links);
    EXPECT_FLOAT_EQ(k.chain.linkLength, d.linkLength);
    EXPECT_FLOAT_EQ(k.chain.linkRadius, d.linkRadius);
    EXPECT_FLOAT_EQ(k.chain.linkMass, d.linkMass);
    EXPECT_FLOAT_EQ(k.chain.slack, d.slack);
    EXPECT_FLOAT_EQ(k.chain.breakForce, d.breakForce);
    EXPECT_FLOAT_EQ(k.chain.swingLimit, d.swingLimit);
    EXPECT_FLOAT_EQ(k.chain.twistLimit, d.twistLimit);
    EXPECT_FLOAT_EQ(k.chain.maxStretch, d.maxStretch);
    EXPECT_EQ(k.chain.solverIterations, d.solverIterations);
}
