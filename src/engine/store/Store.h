#pragma once
// The store the running program uses, reached statically by the game's holder classes
// (GameEnum and friends). The program binds its KeyValueStore at start; tests bind their own.
// With nothing bound, reads give their defaults and writes are dropped (one error logged).

#include "engine/store/KeyValueStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Store {
public:
    /// Makes `store` the current one (nullptr unbinds). The store must outlive the binding;
    /// a KeyValueStore unbinds itself when destroyed.
    static void bind(KeyValueStore* store);
    static KeyValueStore* current() { return current_; }
    /// Unbinds only if `store` is the current one.
    static void unbindIf(const KeyValueStore* store) {
        if (current_ == store) current_ = nullptr;
    }

    static int getInt(std::string_view key, int def = 0);
    static void setInt(std::string_view key, int value);
    static std::string getString(std::string_view key, const std::string& def = "");
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    /// KeyValueStore::writeAll on the bound store: all entries stored, or none and false.
    /// Unbound, nothing is written and the answer is false.
    static bool writeAll(const std::vector<KeyValueStore::Entry>& entries);

private:
    static void droppedWrite(std::string_view key);

    static inline KeyValueStore* current_ = nullptr;
    static inline bool warnedUnbound_ = false;
};

/// Binds a store for the lifetime of this object and restores the previous binding after.
class ScopedStoreBinding {
public:
    explicit ScopedStoreBinding(KeyValueStore& store) : previous_(Store::current()) { Store::bind(&store); }
    ~ScopedStoreBinding() { Store::bind(previous_); }
    ScopedStoreBinding(const ScopedStoreBinding&) = delete;
    ScopedStoreBinding& operator=(const ScopedStoreBinding&) = delete;

private:
    KeyValueStore* previous_;
};

}  // namespace engine
