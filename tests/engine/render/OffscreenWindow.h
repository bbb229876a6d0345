#pragma once
// A hidden window on SDL's offscreen driver, for the GL tests of a suite: no multisampling (exact
// colours at edges) and no vsync. Returns nullptr, with the reason, where no GL context can be made.

#include "engine/platform/Window.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace rendertest {

inline std::unique_ptr<engine::platform::Window> openOffscreenWindow(glm::ivec2 size, std::string& skipReason) {
    engine::platform::WindowConfig wc;
    wc.videoDriver = "offscreen";
    wc.size = size;
    wc.hidden = true;
    wc.msaaSamples = 0;
    wc.vsync = false;
    std::string error;
    auto window = engine::platform::Window::create(wc, &error);
    if (!window) skipReason = "no offscreen GL context: " + error;
    return window;
}

}  // namespace rendertest
