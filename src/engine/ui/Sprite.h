#pragma once
// A picture for Image elements: RGBA8 pixels (row 0 at the top), a pivot and pixels per unit
// as the web and asset loaders hand them over. The GPU copy is made by the interface's
// drawing code when first drawn and released when the sprite goes. A picture painted in code
// is painted only when its pixels are first wanted, so a run that never shows it (headless,
// a page never opened) never pays for it, and its pixels may be dropped once on the GPU.

#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::ui {

class Sprite {
public:
    Sprite(int width, int height, std::vector<std::uint8_t> rgba);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    static std::shared_ptr<Sprite> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Makes width*height*4 bytes; called from whichever thread first wants the pixels, and
    /// again if they were dropped after an upload.
    using Paint = std::function<std::vector<std::uint8_t>()>;
    /// A picture of known size painted by `paint` when its pixels are first wanted.
    static std::shared_ptr<Sprite> painted(int width, int height, Paint paint);
    /// Decodes PNG/JPEG bytes (SDL_image); nullptr with a logged error when they don't decode.
    static std::shared_ptr<Sprite> decode(const void* data, std::size_t size, const std::string& what = "picture");
    static std::shared_ptr<Sprite> load(const std::string& path);
    /// A 1x1 sprite of one colour.
    static std::shared_ptr<Sprite> solid(glm::vec4 color);

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    /// The pixels, painted first when they are not there yet. Painting is safe from any thread;
    /// the reference holds until the pixels are dropped after upload, on the main thread.
    const std::vector<std::uint8_t>& pixels() const;
    /// Whether the pixels are there now (a painted picture not yet wanted has none).
    bool hasPixels() const { return ready_.load(std::memory_order_acquire); }
    /// Whether the pixels can be made again (painted in code), so may be dropped.
    bool repaintable() const { return static_cast<bool>(paint_); }
    /// Drops the pixels of a repaintable picture (the drawing code, once they are on the GPU);
    /// the next pixels() paints them again. Others keep theirs.
    void dropPixels() const;
    /// Replaces the pixels (the GPU copy is refreshed on the next draw).
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// RGBA of one pixel, 0..255 each (x right, y down).
    glm::u8vec4 pixel(int x, int y) const;

    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p) { pivot_ = p; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }
    /// Nine-slice border in pixels (left, bottom, right, top): corners keep their size when a
    /// Sliced image stretches (rounded panels).
    glm::vec4 border() const { return border_; }
    void setBorder(glm::vec4 b) { border_ = b; }
    /// Sampling: smooth (linear) or blocky (nearest).
    bool smooth() const { return smooth_; }
    void setSmooth(bool s) { smooth_ = s; }
    /// Smooth sprites get mipmaps for drawing smaller than their pixels; off for pictures that
    /// are always drawn at their own size (rendered text), whose uploads then cost no mipmap pass.
    bool mipmaps() const { return mipmaps_; }
    void setMipmaps(bool m) { mipmaps_ = m; }

    // ---- GPU copy, for the drawing code ----
    /// Changes with every setPixels; no two sprites ever share one.
    std::uint64_t version() const { return version_; }
    struct GpuHandle {
        unsigned texture = 0;
        std::uint64_t context = 0;  // drawing context that made it
        std::uint64_t version = 0;
    };
    GpuHandle& gpu() const { return gpu_; }

private:
    Sprite(int width, int height, Paint paint);

    int width_;
    int height_;
    mutable std::vector<std::uint8_t> rgba_;
    Paint paint_;
    mutable std::mutex paintMutex_;
    mutable std::atomic<bool> ready_{true};
    glm::vec2 pivot_{0.5f};
    glm::vec4 border_{0.0f};
    float pixelsPerUnit_ = 100.0f;
    bool smooth_ = true;
    bool mipmaps_ = true;
    std::uint64_t version_ = nextVersion();
    static std::uint64_t nextVersion();
    mutable GpuHandle gpu_;
};

/// Hands GPU textures of destroyed sprites to the drawing code, which deletes them with its
/// context current. Safe from any thread.
namespace gpu_garbage {
void push(unsigned texture, std::uint64_t context);
/// Takes the textures of one context.
std::vector<unsigned> take(std::uint64_t context);
}  // namespace gpu_garbage

}  // namespace engine::ui
