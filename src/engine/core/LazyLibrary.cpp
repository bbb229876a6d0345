/*
 * Opens the shared library on the first lookup and resolves names in it; a failed open is not
 * retried.
 */
#include "engine/core/LazyLibrary.h"

#include <dlfcn.h>
#include <spdlog/spdlog.h>

namespace engine {

void* LazyLibrary::find(const char* name) {
    std::call_once(opened_, [this] {
        handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) spdlog::warn("cannot load {}: {}", what_, dlerror());
    });
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace engine
