#pragma once
// An RGBA8 image made in code (checker, stripes, noise, radial spots) that materials share.
// Rows are stored top first; row 0 is v = 0. The renderer uploads it on first use. A generated
// image is made only when its pixels are first wanted (a run that never draws it never makes
// it), and its CPU copy is dropped once uploaded: it can be made again.

#include "engine/render/Color.h"
#include "engine/render/gl/Texture2D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::render {

class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba, gl::TextureOptions options = defaultOptions());
    /// Makes width*height*4 bytes; called when the pixels are first wanted and again after
    /// they were dropped. Safe from any thread.
    using Generator = std::function<std::vector<std::uint8_t>()>;
    Texture(int width, int height, Generator generator, gl::TextureOptions options = defaultOptions());

    /// Repeating, trilinear; pixels are used as the sRGB values they are (gamma-space shading).
    static gl::TextureOptions defaultOptions() { return {gl::Filter::Trilinear, gl::Wrap::Repeat, true, false}; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixels, made first when they are not there yet.
    const std::vector<std::uint8_t>& pixels() const;
    glm::u8vec4 pixel(int x, int y) const;
    /// Whether the pixels are there now (a generated image not yet wanted, or dropped, has none).
    bool hasPixels() const;
    /// Replaces the pixels; they are kept from then on (they cannot be made again).
    void setPixels(std::vector<std::uint8_t> rgba);
    const gl::TextureOptions& options() const { return options_; }
    /// Changes with every edit; no two textures ever share one.
    std::uint64_t revision() const { return revision_; }

    /// The GPU texture, uploaded (or refreshed) in the current context. Renderer use.
    const gl::Texture2D& gpu() const;

    std::string name;

    // ---- generators ----
    /// cells x cells squares alternating between a and b.
    static std::shared_ptr<Texture> checker(int size, int cells, const Color& a, const Color& b);
    /// count bands of a and b; vertical bands change along x, horizontal along y.
    static std::shared_ptr<Texture> stripes(int size, int count, const Color& a, const Color& b, bool vertical = true,
                                            float fractionA = 0.5f);
    /// Tileable value noise between a and b, `scale` cells across, a few octaves.
    static std::shared_ptr<Texture> noise(int size, int scale, const Color& a, const Color& b, std::uint32_t seed = 1,
                                          int octaves = 3);
    /// Road surface: fine grey grain with darker patches and light specks; tileable.
    static std::shared_ptr<Texture> asphalt(int size = 256, const Color& base = hexColor(0x4a4d52),
                                            std::uint32_t seed = 7);
    /// White disc whose alpha falls from 1 in the centre to 0 at the rim (particles, blob shadows).
    static std::shared_ptr<Texture> radial(int size, float softness = 1.0f);
    /// 1x1 of one colour.
    static std::shared_ptr<Texture> solid(const Color& c);

private:
    int width_;
    int height_;
    mutable std::vector<std::uint8_t> pixels_;
    Generator generator_;
    mutable std::mutex mutex_;
    mutable bool made_ = true;
    gl::TextureOptions options_;
    std::uint64_t revision_ = nextRevision();
    static std::uint64_t nextRevision();
    mutable gl::Texture2D gpu_;
    mutable std::uint64_t gpuRevision_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine::render
