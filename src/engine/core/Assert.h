#pragma once
// ENGINE_ASSERT(condition, message): a broken invariant of the engine (a registry slot that
// points at another item, an index past a table) stops the program at once with the place and
// the message, in Debug and sanitizer builds (ENGINE_ASSERTS defined). Release builds compile it
// away, so it never guards data from files or players: those are checked and reported.

namespace engine::detail {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine::detail

#if defined(ENGINE_ASSERTS)
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(condition, message) static_cast<void>(sizeof(condition))
#endif
