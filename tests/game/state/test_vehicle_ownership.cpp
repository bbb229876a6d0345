#include "StateFixture.h"

#include "../../engine/store/StoreTestSupport.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/VehicleOwnership.h"

#include <climits>

using namespace tandem;
using statetest::StateTest;

// Suites are named after what they test.
using VehicleOwnershipStore = StateTest;

TEST_F(VehicleOwnershipStore, BuyingVehicleFiveSetsOnlyTheSixthCharacter) {
    GameEnum::CreateMissingProgressKeys();
    EXPECT_FALSE(isVehicleOwned(5));
    EXPECT_TRUE(setVehicleOwned(5));
    const std::string owned = store.getString("vehiclePurchased");
    EXPECT_EQ(owned, "100001000000000000000000000000");
    for (int i = 0; i < 30; ++i) EXPECT_EQ(isVehicleOwned(i), i == 0 || i == 5) << i;
}

// The stored string is not validated: whatever its length, only characters inside it count,
// and nothing outside it is ever read or written.
TEST(VehicleOwnership, IndicesOutsideTheStringReadAsNotOwned) {
    const std::string len29(29, '1');
    const std::string len30(30, '1');
    const std::string len31(31, '1');
    struct Case {
        const std::string& s;
        int index;
        bool owned;
    };
    const Case cases[] = {
        {len29, 0, true},        {len29, 28, true},  {len29, 29, false}, {len29, 30, false},  {len29, -1, false},
        {len30, 29, true},       {len30, 30, false}, {len30, 31, false}, {len30, -1, false},  {len30, INT_MIN, false},
        {len30, INT_MAX, false}, {len31, 30, true},  {len31, 31, false}, {len31, -30, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isVehicleOwned(c.s, c.index), c.owned) << c.s.size() << " @ " << c.index;
    EXPECT_FALSE(isVehicleOwned(std::string_view{}, 0));
    EXPECT_FALSE(isVehicleOwned("1000", 1));  // a '0' inside the string
    EXPECT_FALSE(isVehicleOwned("1x00", 1));  // anything but '1' is not owned
}

TEST(VehicleOwnership, BuyingOutsideTheStringChangesNothingAndWarns) {
    for (int index : {-1, 29, 30, INT_MAX, INT_MIN}) {
        std::string s(29, '0');
        storetest::LogCapture log;
        EXPECT_FALSE(setVehicleOwned(s, index)) << index;
        EXPECT_EQ(s, std::string(29, '0'));
        EXPECT_EQ(log.count("[warning] state:"), 1) << log.text();
    }
    std::string s(31, '0');
    EXPECT_TRUE(setVehicleOwned(s, 30));
    EXPECT_EQ(s, std::string(30, '0') + "1");
}

TEST_F(VehicleOwnershipStore, BuyingOutsideTheStoredStringWritesNothing) {
    store.setString("vehiclePurchased", "10");
    writes.clear();
    storetest::LogCapture log;
    EXPECT_FALSE(setVehicleOwned(2));
    EXPECT_FALSE(setVehicleOwned(-1));
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(store.getString("vehiclePurchased"), "10");

    // Absent string (before the menu's first-run setup): nothing owned, nothing can be bought.
    StateTest::store.close();
    store.openInMemory();
    EXPECT_FALSE(isVehicleOwned(0));
    EXPECT_FALSE(setVehicleOwned(0));
    EXPECT_FALSE(store.hasKey("vehiclePurchased"));
}
