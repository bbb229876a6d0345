// How the heap is run: large blocks get pages of their own, and the pages freed blocks leave in
// the middle of the heap go back to the system when asked (glibc only; skipped elsewhere, and
// under a sanitizer, whose own allocator stands in for glibc's).

#include "engine/platform/Allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TD_GLIBC_HEAP 1
#include <malloc.h>
#endif

#if defined(TD_GLIBC_HEAP)

namespace {

/// The process's resident memory in MiB.
double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, key);
    }
    return 0.0;
}

/// Keeps the compiler from leaving out an allocation nothing reads.
void keep(void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace

TEST(Allocator, BlocksFrom256KiBGetPagesOfTheirOwn) {
    engine::platform::tuneAllocator();
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(300 * 1024);
    ASSERT_NE(block, nullptr);
    keep(block);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + 300 * 1024);
    std::free(block);
    // Freed, such a block goes back at once; the bound does not creep up to it.
    void* again = std::malloc(300 * 1024);
    keep(again);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + 300 * 1024);
    std::free(again);
}

TEST(Allocator, FreedPagesInsideTheHeapGoBackWhenAsked) {
    engine::platform::tuneAllocator();
    // 32 MiB of small blocks, written so their pages are resident, each followed by a tiny one
    // kept alive: once the blocks are freed the heap cannot shrink from its top, only give back
    // the pages between the tiny ones.
    std::vector<void*> blocks, pins;
    for (int i = 0; i < 512; ++i) {
        blocks.push_back(std::malloc(64 * 1024));
        std::memset(blocks.back(), 1, 64 * 1024);
        keep(blocks.back());
        pins.push_back(std::malloc(64));
        keep(pins.back());
    }
    const double full = residentMiB();
    for (void* b : blocks) std::free(b);
    const double freed = residentMiB();
    engine::platform::returnFreedMemory();
    const double returned = residentMiB();
    for (void* p : pins) std::free(p);
    EXPECT_GT(full - returned, 24.0) << "resident " << full << " MiB in use, " << freed << " freed, " << returned
                                     << " after returning";
}

#else

TEST(Allocator, OnlyTunedOnGlibc) { GTEST_SKIP() << "glibc's heap is not the one in use"; }

#endif
