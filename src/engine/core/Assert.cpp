#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr: the log may be what is broken, and the program stops here.
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
