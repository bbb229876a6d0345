#pragma once
// What the renderer did in one frame (for --stats, benchmarks and tests).

#include <cstdint>

namespace engine::render {

struct DrawCounters {
    int cameras = 0;
    int items = 0;  ///< mesh draws after culling (an instanced call counts each instance)
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int particles = 0;
    /// Samples of the on-screen 3D that passed the depth test, when counted (a query read two
    /// frames late, so counting never waits for the rasteriser); -1 when not counted.
    std::int64_t fragments = -1;
    void reset() { *this = DrawCounters{}; }
};

}  // namespace engine::render
