#include "engine/render/gl/Texture2D.h"

#include <algorithm>
#include <cstdlib>

namespace engine::render::gl {

Texture2D::~Texture2D() { release(); }

Texture2D::Texture2D(Texture2D&& o) noexcept
    : id_(o.id_), generation_(o.generation_), width_(o.width_), height_(o.height_), mipmaps_(o.mipmaps_) {
    o.id_ = 0;
}

Texture2D& Texture2D::operator=(Texture2D&& o) noexcept {
    if (this != &o) {
        release();
        id_ = o.id_;
        generation_ = o.generation_;
        width_ = o.width_;
        height_ = o.height_;
        mipmaps_ = o.mipmaps_;
        o.id_ = 0;
    }
    return *this;
}

void Texture2D::release() {
    if (id_ && Context::alive() && Context::generation() == generation_) glDeleteTextures(1, &id_);
    id_ = 0;
}

bool Texture2D::upload(int width, int height, const std::uint8_t* rgba, const TextureOptions& options) {
    if (width <= 0 || height <= 0 || !Context::alive()) return false;
    if (!current()) {
        id_ = 0;
        glGenTextures(1, &id_);
        generation_ = Context::generation();
    }
    width_ = width;
    height_ = height;
    mipmaps_ = options.mipmaps || options.filter == Filter::Trilinear;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, options.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = options.wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = options.filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (mipmaps_) {
        // A software rasteriser pays twice for blending two mip levels; one is enough there.
        const GLint between = Context::software() ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        min = options.filter == Filter::Nearest ? GL_NEAREST_MIPMAP_NEAREST : between;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (mipmaps_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Road and ground textures are seen at grazing angles: anisotropy keeps them from shimmering.
        if (Context::anisotropy()) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
    }
    return true;
}

void Texture2D::update(int x, int y, int width, int height, const std::uint8_t* rgba) {
    if (!current()) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture2D::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace engine::render::gl
