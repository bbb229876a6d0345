#pragma once
// A shared library opened when one of its functions is first wanted, not with the program.
// A library linked to the program, and every library it pulls in, is mapped and relocated
// before main, and each library loaded after it searches its symbols too; one that the first
// frame does not need can wait. Safe from any thread; opened at most once.

#include <mutex>

namespace engine {

class LazyLibrary {
public:
    /// `file` is the library's run-time name (its soname); `what` names it in the log.
    LazyLibrary(const char* file, const char* what) : file_(file), what_(what) {}

    /// The named function, or null when the library or the function is missing (logged once).
    template <class Function>
    Function* symbol(const char* name) {
        return reinterpret_cast<Function*>(find(name));
    }

private:
    void* find(const char* name);

    const char* file_;
    const char* what_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace engine
