#include "engine/render/gl/Gl.h"

#include <spdlog/spdlog.h>

namespace engine::render::gl {

std::uint64_t Context::begin() {
    alive_ = true;
    gles_ = !epoxy_is_desktop_gl();
    // Software rasterisers (llvmpipe on machines without a GPU) filter anisotropically at many
    // times the cost of trilinear filtering: leave it to real GPUs.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("swrast") != std::string::npos;
    anisotropy_ = !software_ && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"));
    return ++generation_;
}

void Context::end() { alive_ = false; }

const char* shaderHeader() {
    if (Context::gles())
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
    return "#version 330 core\n";
}

bool checkErrors(const char* where) {
    bool ok = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        spdlog::warn("render: GL error 0x{:x} at {}", static_cast<unsigned>(e), where);
        ok = false;
    }
    return ok;
}

}  // namespace engine::render::gl
