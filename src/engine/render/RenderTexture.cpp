/*
 * Keeps an offscreen framebuffer with a colour texture and a depth-stencil renderbuffer, built
 * when it is first bound for drawing. The GL names belong to the context generation stored beside
 * them, so the accessors compare generations and give 0 on a mismatch. Resizing only drops the
 * objects; the next bindForDrawing() rebuilds them. Reading pixels never creates anything.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/gl/Gl.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine::render {

// Each side is raised to at least 1, so 0 x 300 becomes 1 x 300 and GL is never asked for empty
// storage.
RenderTexture::RenderTexture(int width, int height) : size_(std::max(1, width), std::max(1, height)) {}

RenderTexture::~RenderTexture() { release(); }

void RenderTexture::release() {
    // A newer context may have handed out the same names again, so names from another generation
    // are only zeroed; deleting them could destroy unrelated objects.
    if (gl::Context::alive() && gl::Context::generation() == generation_) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = color_ = depth_ = 0;
}

void RenderTexture::resize(int width, int height) {
    const glm::ivec2 s(std::max(1, width), std::max(1, height));
    if (s == size_) return;
    size_ = s;
    release();
}

unsigned RenderTexture::textureId() const {
    return (gl::Context::alive() && gl::Context::generation() == generation_) ? color_ : 0u;
}

unsigned RenderTexture::framebuffer() const {
    return (gl::Context::alive() && gl::Context::generation() == generation_) ? fbo_ : 0u;
}

bool RenderTexture::bindForDrawing() {
    if (!gl::Context::alive()) return false;
    // A nonzero fbo_ stands for a complete set, because a failed build zeroes all three names
    // through release().
    if (fbo_ && generation_ == gl::Context::generation()) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    fbo_ = color_ = depth_ = 0;  // names of a dead context are gone with it
    generation_ = gl::Context::generation();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, which would leave
    // the texture incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        spdlog::warn("render: render texture {}x{} incomplete (0x{:x})", size_.x, size_.y,
                     static_cast<unsigned>(status));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> RenderTexture::readPixels() const {
    const unsigned fb = framebuffer();
    if (!fb) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y) * 4);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding and the buffer size
    // fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up; callers want the picture's top row first.
    const std::size_t row = static_cast<std::size_t>(size_.x) * 4;
    // With 5 rows this swaps 0 with 4 and 1 with 3; the middle row stays put.
    for (int y = 0; y < size_.y / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                         px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                         px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size_.y - 1 - y)));
    return px;
}

}  // namespace engine::render
