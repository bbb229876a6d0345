/*
 * Puts RGBA pixels into a GL texture and keeps its smaller mip levels in step. upload() makes a
 * texture name if it holds no current one, stores level 0, then sets wrapping and filters and
 * fills the chain, either through the driver or through uploadMipLevels() and halve(). update()
 * replaces a rectangle of that storage later. Both bind the texture on whichever unit is active
 * and leave it bound.
 */
#include "engine/render/gl/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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
    // A name from an earlier context is dropped without deleting, since in the present one it may
    // belong to another texture.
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
    // Trilinear filtering reads mip levels, so it turns them on even when the option is off.
    mipmaps_ = options.mipmaps || options.filter == Filter::Trilinear;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A null rgba only reserves storage, with undefined contents until update() fills it. An
    // existing texture is given new storage under the same name, so its size may change.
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
        // sRGB levels are filtered in linear light; a texture with no pixels yet has nothing to filter.
        if (options.srgb || !rgba) glGenerateMipmap(GL_TEXTURE_2D);
        else uploadMipLevels(rgba, width, height);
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
    // The whole chain is rebuilt from level 0 however small the rectangle, so one larger update
    // costs less than many small ones.
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

// The unit stays active afterwards, so a following upload() or update() replaces the binding on
// it.
void Texture2D::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

namespace {
// Averages each 2x2 block into one pixel, channel by channel. Sizes round down but not below 1:
// 5x3 becomes 2x1, leaving out the last column and row. Where a side is already 1, the clamped
// index reads the same row or column twice. Adding 2 before dividing by 4 rounds to nearest: 10,
// 11, 11, 11 sum to 43, and 45 / 4 gives 11.
std::vector<std::uint8_t> halve(const std::uint8_t* src, int w, int h, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4);
    const auto row = [&](int y) {
        return src + static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) * 4;
    };
    for (int y = 0; y < outH; ++y) {
        const std::uint8_t* r0 = row(2 * y);
        const std::uint8_t* r1 = row(2 * y + 1);
        std::uint8_t* out = dst.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) * 4;
        for (int x = 0; x < outW; ++x) {
            const std::size_t a = static_cast<std::size_t>(2 * x) * 4;
            const std::size_t b = static_cast<std::size_t>(std::min(2 * x + 1, w - 1)) * 4;
            for (std::size_t c = 0; c < 4; ++c)
                out[static_cast<std::size_t>(x) * 4 + c] =
                    static_cast<std::uint8_t>((unsigned{r0[a + c]} + r0[b + c] + r1[a + c] + r1[b + c] + 2u) / 4u);
        }
    }
    return dst;
}
}  // namespace

// Works on the texture bound to GL_TEXTURE_2D, whose level 0 must already be uploaded. Each level
// is made from the one before: 8x2 gives 4x1, 2x1 and 1x1 as levels 1 to 3.
void uploadMipLevels(const std::uint8_t* rgba, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = rgba;
    int n = 0;
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        std::vector<std::uint8_t> next = halve(src, w, h, nw, nh);
        // src may point into level while halve() reads it, so the new pixels are swapped in only
        // after the call, and src is then set to them.
        level.swap(next);
        src = level.data();
        w = nw;
        h = nh;
        glTexImage2D(GL_TEXTURE_2D, ++n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src);
    }
    // Sampling stops at the last level made; a 1x1 image skips the loop and gets 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n);
}

}  // namespace engine::render::gl
