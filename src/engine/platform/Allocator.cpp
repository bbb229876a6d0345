#include "engine/platform/Allocator.h"

#include <malloc.h>

namespace engine::platform {

void tuneAllocator() { mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

}  // namespace engine::platform
