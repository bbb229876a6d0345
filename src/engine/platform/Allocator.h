#pragma once
// How the program's heap is run: tuned once, first thing in main, before any thread starts, and
// trimmed as each scene is built.

namespace engine::platform {

/// Blocks of 256 KiB and more get pages of their own, which go back to the system when freed.
/// glibc would otherwise raise that bound each time such a block is freed (up to 32 MiB), and
/// the driver's and the level's large blocks would then lie in the heap among small ones that
/// outlive them: a level's peak grew by about 1.5 MiB and memory crept up from level to level.
/// Smaller bounds cost frame time (the frame's own buffers of 128-256 KiB were mapped anew
/// each frame).
void tuneAllocator();

/// Hands the pages freed objects left back to the system. Called as a scene is built, when the
/// one before it is gone: the allocator keeps them otherwise, and a short level after a long one
/// would go on holding the long one's memory (2-3 MiB less at the peak over the levels).
void returnFreedMemory();

}  // namespace engine::platform
