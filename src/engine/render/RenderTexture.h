#pragma once
// An offscreen colour image with its own depth buffer that a Camera draws into (the top-down
// map). The interface shows it as an image through textureId(): a GL_TEXTURE_2D holding
// display-ready (sRGB-encoded) RGBA8 colours whose rows run bottom-up, so the image's top is
// v = 1. Created on the renderer's first use; without a GL context it has no texture (id 0).

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::render {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    glm::ivec2 size() const { return size_; }
    int width() const { return size_.x; }
    int height() const { return size_.y; }
    /// Changes the size; the GL objects are remade on next use.
    void resize(int width, int height);

    /// GL texture name to sample (0 until a camera has drawn into it in a live context).
    unsigned textureId() const;
    /// Frames drawn into it so far (the interface can wait for the first).
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    /// Reads the image back: width*height*4 bytes, rows top first. Empty without GL.
    std::vector<std::uint8_t> readPixels() const;

    // ---- renderer use ----
    /// Makes sure the framebuffer exists in the current context and binds it; false without GL.
    bool bindForDrawing();
    void markDrawn() { ++framesDrawn_; }
    unsigned framebuffer() const;

private:
    void release();
    glm::ivec2 size_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace engine::render
