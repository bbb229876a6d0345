#pragma once
// Where an overlay pass draws this frame: the screen's framebuffer and its sizes. The UI's
// pass gets one after every camera has drawn, before screenshots and the buffer swap.

#include <glm/glm.hpp>

namespace engine::render {

struct FrameTarget {
    unsigned framebuffer = 0;           ///< GL framebuffer name (0 = the window)
    glm::ivec2 pixelSize{1280, 720};    ///< drawable size in pixels (the GL viewport)
    glm::ivec2 logicalSize{1280, 720};  ///< window size in screen points (input coordinates)
    float pixelRatio = 1.0f;            ///< pixels per point (2 on a high-DPI screen)
    bool gles = false;                  ///< OpenGL ES context
};

}  // namespace engine::render
