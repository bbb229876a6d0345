#pragma once
// A GL 2D texture uploaded from RGBA8 pixels (rows top first: row 0 lands at v = 0).
// The renderer uses it for material textures; the UI for its images and glyph atlases.

#include "engine/render/gl/Gl.h"

#include <cstdint>

namespace engine::render::gl {

enum class Filter { Nearest, Linear, Trilinear };
enum class Wrap { Repeat, Clamp };

struct TextureOptions {
    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Clamp;
    bool mipmaps = false;  ///< Trilinear implies mipmaps
    bool srgb = false;     ///< pixels are sRGB colours that lit shaders want as linear values
};

class Texture2D {
public:
    Texture2D() = default;
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    Texture2D(Texture2D&& o) noexcept;
    Texture2D& operator=(Texture2D&& o) noexcept;

    /// (Re)creates the texture from width*height*4 bytes; pixels may be null (contents undefined).
    bool upload(int width, int height, const std::uint8_t* rgba, const TextureOptions& options = {});
    /// Replaces a region of an existing texture (no format change).
    void update(int x, int y, int width, int height, const std::uint8_t* rgba);
    void bind(int unit = 0) const;

    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return id_ != 0; }
    /// True when made in the current, still-alive context.
    bool current() const { return id_ != 0 && Context::alive() && Context::generation() == generation_; }
    void release();

private:
    GLuint id_ = 0;
    std::uint64_t generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool mipmaps_ = false;
};

/// Uploads levels 1.. of the bound RGBA8 texture whose level 0 is `rgba` (w x h): each pixel
/// the mean of the 2x2 block above it (the last row or column again where a size is odd), the
/// box filter glGenerateMipmap uses. Made on the CPU because a software rasteriser's
/// glGenerateMipmap draws every level, which cost the menu's first frame a quarter of a second.
void uploadMipLevels(const std::uint8_t* rgba, int w, int h);

}  // namespace engine::render::gl
