/*
 * Holds picture pixels as tightly packed RGBA bytes, given directly, decoded through SDL_image or
 * painted on demand. Whatever the source, the buffer is resized to width * height * 4, which
 * pixel() relies on when it indexes. For painted sprites ready_ tells whether the buffer is
 * filled, and paintMutex_ guards filling and dropping it. Textures of destroyed sprites wait in a
 * locked list until the drawing code takes those of its own context.
 */
#include "engine/ui/Sprite.h"

#include <atomic>

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>
#include <algorithm>
#include <mutex>

namespace engine::ui {

namespace gpu_garbage {
namespace {
std::mutex mutex;
std::vector<std::pair<unsigned, std::uint64_t>> textures;
}  // namespace

void push(unsigned texture, std::uint64_t context) {
    std::lock_guard<std::mutex> lock(mutex);
    textures.emplace_back(texture, context);
}

std::vector<unsigned> take(std::uint64_t context) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<unsigned> out;
    // The predicate also collects: matching textures move to the result, those of other contexts
    // stay queued.
    std::erase_if(textures, [&](const auto& t) {
        if (t.second != context) return false;
        out.push_back(t.first);
        return true;
    });
    return out;
}
}  // namespace gpu_garbage

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(0, width)), height_(std::max(0, height)), rgba_(std::move(rgba)) {
    // Short input is padded with zeros and long input cut, so a 2x2 sprite holds 16 bytes.
    // Widening before multiplying keeps large sizes from overflowing int.
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
}

Sprite::~Sprite() {
    // The last owner may let go on a thread without the drawing context, so the texture is queued
    // rather than deleted here.
    if (gpu_.texture) gpu_garbage::push(gpu_.texture, gpu_.context);
}

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    return std::make_shared<Sprite>(width, height, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::painted(int width, int height, Paint paint) {
    // Plain new, because make_shared cannot reach the private constructor.
    return std::shared_ptr<Sprite>(new Sprite(width, height, std::move(paint)));
}

Sprite::Sprite(int width, int height, Paint paint)
    : width_(std::max(0, width)), height_(std::max(0, height)), paint_(std::move(paint)), ready_(false) {}

const std::vector<std::uint8_t>& Sprite::pixels() const {
    // Pairs with the release store below: a thread that sees true also sees the finished pixels.
    if (ready_.load(std::memory_order_acquire)) return rgba_;
    std::lock_guard<std::mutex> lock(paintMutex_);
    // Another thread may have painted while this one waited for the lock. The painter runs with
    // the lock held, so it must not ask this sprite for its pixels.
    if (!ready_.load(std::memory_order_relaxed)) {
        rgba_ = paint_();
        rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
        ready_.store(true, std::memory_order_release);
    }
    return rgba_;
}

void Sprite::dropPixels() const {
    if (!paint_) return;
    std::lock_guard<std::mutex> lock(paintMutex_);
    ready_.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(rgba_);
}

std::shared_ptr<Sprite> Sprite::solid(glm::vec4 c) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 stays 255.
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return fromPixels(1, 1, {to8(c.r), to8(c.g), to8(c.b), to8(c.a)});
}

// Takes ownership of the loaded surface and frees it whether or not the conversion works.
static std::shared_ptr<Sprite> fromSurface(SDL_Surface* loaded, const std::string& what) {
    if (!loaded) {
        spdlog::error("ui: {} does not decode: {}", what, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        spdlog::error("ui: {} does not convert to RGBA: {}", what, SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4u);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are copied one by one because the surface's pitch may be larger than width * 4.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        std::copy(row, row + s->w * 4, px.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
    }
    SDL_UnlockSurface(s);
    auto sprite = Sprite::fromPixels(s->w, s->h, std::move(px));
    SDL_FreeSurface(s);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::decode(const void* data, std::size_t size, const std::string& what) {
    if (!data || size == 0) {
        spdlog::error("ui: {} is empty", what);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close the stream; the stream reads the caller's bytes in place, so
    // they need to last only for this call.
    return fromSurface(IMG_Load_RW(rw, 1), what);
}

std::shared_ptr<Sprite> Sprite::load(const std::string& path) { return fromSurface(IMG_Load(path.c_str()), path); }

std::uint64_t Sprite::nextVersion() {
    // Starts at 1, so the 0 in a fresh GpuHandle matches no sprite's version. Relaxed order is
    // enough, as the numbers only have to differ.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Sprite::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    std::lock_guard<std::mutex> lock(paintMutex_);
    // Without its painter the sprite is no longer repaintable, so dropPixels leaves the new pixels
    // alone.
    paint_ = nullptr;
    rgba_ = std::move(rgba);
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
    ready_.store(true, std::memory_order_release);
    version_ = nextVersion();
}

glm::u8vec4 Sprite::pixel(int x, int y) const {
    // Tested before pixels() is called, so a point outside the picture does not set off painting.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
    const std::vector<std::uint8_t>& px = pixels();
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

}  // namespace engine::ui
