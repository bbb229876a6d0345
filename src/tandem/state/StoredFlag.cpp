/*
 * Translates a yes/no value to and from the form fixed for its key, so callers never handle the
 * stored 0/1 or text themselves.
 */
#include "tandem/state/StoredFlag.h"

#include "engine/store/Store.h"

namespace tandem {

bool StoredFlag::get() const {
    // Compares with 1 exactly, so a stored 2 reads as no.
    if (form_ == Form::ZeroOne) return engine::Store::getInt(key_) == 1;
    return engine::Store::getString(key_) == "true";
}

void StoredFlag::set(bool yes) const {
    if (form_ == Form::ZeroOne) engine::Store::setInt(key_, yes ? 1 : 0);
    else engine::Store::setString(key_, BoolText(yes));
}

bool StoredFlag::exists() const { return engine::Store::hasKey(key_); }

bool StoredFlag::CreateIfMissing(bool yes) const {
    if (exists()) return false;
    set(yes);
    return true;
}

}  // namespace tandem
