#pragma once
// How the program's heap is run: set once, first thing in main, before any thread starts.

namespace engine::platform {

/// Blocks of 256 KiB and more get pages of their own, which go back to the system when freed.
/// glibc would otherwise raise that bound each time such a block is freed (up to 32 MiB), and
/// the driver's and the level's large blocks would then lie in the heap among small ones that
/// outlive them: a level's peak grew by about 1.5 MiB and memory crept up from level to level.
/// Smaller bounds cost frame time (the frame's own buffers of 128-256 KiB were mapped anew
/// each frame).
void tuneAllocator();

}  // namespace engine::platform
