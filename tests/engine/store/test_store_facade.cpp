/*
 * Checks the static store functions with and without a store behind them: unbound, reads return
 * the caller's default and writes go nowhere; bound, both reach that one instance. The binding is
 * shared by the whole process, so a test must set or clear it before relying on it.
 */
#include "StoreTestSupport.h"

#include "engine/store/Store.h"

#include <gtest/gtest.h>

using engine::KeyValueStore;
using engine::Store;

TEST(Store, UnboundReadsGiveDefaultsAndWritesAreDroppedWithOneError) {
    // Clears whatever binding an earlier test may have left.
    Store::bind(nullptr);
    storetest::LogCapture log;
    EXPECT_EQ(Store::getInt("totalCoins"), 0);
    EXPECT_EQ(Store::getInt("totalCoins", 3), 3);
    EXPECT_EQ(Store::getString("myNameStr", "n"), "n");
    EXPECT_FALSE(Store::hasKey("totalCoins"));
    Store::setInt("totalCoins", 1);
    Store::setString("myNameStr", "x");
    // Two writes were dropped above, yet only one error is expected.
    EXPECT_EQ(log.count("[error] store:"), 1) << log.text();
}

TEST(Store, ForwardsToTheBoundStoreAndForgetsItWhenItIsDestroyed) {
    {
        KeyValueStore kv;
        kv.openInMemory();
        engine::ScopedStoreBinding binding(kv);
        Store::setInt("totalCoins", 40);
        Store::setString("myNameStr", "Ana");
        EXPECT_EQ(kv.getInt("totalCoins"), 40);
        EXPECT_EQ(Store::getString("myNameStr"), "Ana");
        EXPECT_TRUE(Store::hasKey("totalCoins"));
    }
    // Locals are destroyed in reverse order, so the binding ended before kv did.
    EXPECT_EQ(Store::current(), nullptr);

    auto kv = std::make_unique<KeyValueStore>();
    kv->openInMemory();
    Store::bind(kv.get());
    kv.reset();  // destroyed while bound: must not leave a dangling store behind
    EXPECT_EQ(Store::current(), nullptr);
    EXPECT_EQ(Store::getInt("totalCoins", 8), 8);
}
