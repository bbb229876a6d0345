/*
 * Forwards each static call to the one bound KeyValueStore, or falls back when none is bound:
 * reads yield the caller's default, and writes go through droppedWrite, which shares a log-once
 * flag with bind.
 */
#include "engine/store/Store.h"

#include <spdlog/spdlog.h>

namespace engine {

void Store::bind(KeyValueStore* store) {
    current_ = store;
    // Rearms the error, so after binding nullptr the next dropped write is logged again.
    warnedUnbound_ = false;
}

void Store::droppedWrite(std::string_view key) {
    // Once per unbound stretch: a caller writing every frame should not flood the log.
    if (warnedUnbound_) return;
    warnedUnbound_ = true;
    spdlog::error("store: no store bound; dropping the write of \"{}\" (and later ones)", key);
}

int Store::getInt(std::string_view key, int def) { return current_ ? current_->getInt(key, def) : def; }

void Store::setInt(std::string_view key, int value) {
    if (current_) current_->setInt(key, value);
    else droppedWrite(key);
}

std::string Store::getString(std::string_view key, const std::string& def) {
    return current_ ? current_->getString(key, def) : def;
}

void Store::setString(std::string_view key, std::string_view value) {
    if (current_) current_->setString(key, value);
    else droppedWrite(key);
}

bool Store::hasKey(std::string_view key) { return current_ && current_->hasKey(key); }

bool Store::writeAll(const std::vector<KeyValueStore::Entry>& entries) {
    if (current_) return current_->writeAll(entries);
    // An empty list has no key to name, so it logs nothing, yet still returns false here, whereas
    // a bound store returns true.
    if (!entries.empty()) droppedWrite(entries.front().key);
    return false;
}

}  // namespace engine
