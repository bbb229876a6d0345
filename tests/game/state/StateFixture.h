#pragma once
// A fresh in-memory store bound for each test, a record of every write, and the run-wide
// values put back to their start-of-run state.

#include "engine/store/Store.h"
#include "tandem/state/SharedState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace statetest {

class StateTest : public ::testing::Test {
protected:
    StateTest() {
        store.openInMemory();
        store.setWriteListener(
            [this](const std::string& key, const engine::KeyValueStore::Value&) { writes.push_back(key); });
        binding = std::make_unique<engine::ScopedStoreBinding>(store);
        tandem::ResetRunWideValues();
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& e : store.entries()) out.push_back(e.key);
        return out;
    }

    engine::KeyValueStore store;
    std::vector<std::string> writes;  // keys in write order
    std::unique_ptr<engine::ScopedStoreBinding> binding;
};

}  // namespace statetest
