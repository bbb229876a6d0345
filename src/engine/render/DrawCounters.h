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
    void reset() { *this = DrawCounters{}; }
};

}  // namespace engine::render
