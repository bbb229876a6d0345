#include "engine/render/Texture.h"

#include <atomic>

#include <algorithm>
#include <cmath>

namespace engine::render {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, gl::TextureOptions options)
    : width_(width), height_(height), pixels_(std::move(rgba)), options_(options) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
}

Texture::Texture(int width, int height, Generator generator, gl::TextureOptions options)
    : width_(width), height_(height), generator_(std::move(generator)), made_(false), options_(options) {}

const std::vector<std::uint8_t>& Texture::pixels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!made_) {
        pixels_ = generator_();
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
        made_ = true;
    }
    return pixels_;
}

bool Texture::hasPixels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

glm::u8vec4 Texture::pixel(int x, int y) const {
    const std::vector<std::uint8_t>& px = pixels();
    const std::size_t o =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {px[o], px[o + 1], px[o + 2], px[o + 3]};
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    std::lock_guard<std::mutex> lock(mutex_);
    generator_ = nullptr;
    pixels_ = std::move(rgba);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
    made_ = true;
    revision_ = nextRevision();
}

std::uint64_t Texture::nextRevision() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

const gl::Texture2D& Texture::gpu() const {
    if (!gpu_.current() || gpuRevision_ != revision_) {
        gpu_.upload(width_, height_, pixels().data(), options_);
        gpuRevision_ = revision_;
        if (generator_) {
            // The GPU holds it now, and it can be made again should another context want it.
            std::lock_guard<std::mutex> lock(mutex_);
            std::vector<std::uint8_t>().swap(pixels_);
            made_ = false;
        }
    }
    return gpu_;
}

namespace {

// The pixels are made when first wanted, so `colorAt` keeps copies of everything it reads.
template <class F>
std::shared_ptr<Texture> generate(int size, const char* name, F colorAt) {
    size = std::max(1, size);
    auto t = std::make_shared<Texture>(size, size, [size, colorAt = std::move(colorAt)] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::u8vec4 c = toBytes(colorAt(x, y));
                const std::size_t o =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
                px[o] = c.r;
                px[o + 1] = c.g;
                px[o + 2] = c.b;
                px[o + 3] = c.a;
            }
        return px;
    });
    t->name = name;
    return t;
}

float hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

std::shared_ptr<Texture> Texture::checker(int size, int cells, const Color& a, const Color& b) {
    cells = std::max(1, cells);
    return generate(size, "checker", [=](int x, int y) {
        const int cx = x * cells / size, cy = y * cells / size;
        return ((cx + cy) % 2 == 0) ? a : b;
    });
}

std::shared_ptr<Texture> Texture::stripes(int size, int count, const Color& a, const Color& b, bool vertical,
                                          float fractionA) {
    count = std::max(1, count);
    return generate(size, "stripes", [=](int x, int y) {
        const float t = static_cast<float>(vertical ? x : y) * static_cast<float>(count) / static_cast<float>(size);
        return (t - std::floor(t)) < fractionA ? a : b;
    });
}

std::shared_ptr<Texture> Texture::noise(int size, int scale, const Color& a, const Color& b, std::uint32_t seed,
                                        int octaves) {
    scale = std::max(1, scale);
    octaves = std::clamp(octaves, 1, 6);
    auto value = [seed](float fx, float fy, int period) {
        // Smooth value noise wrapped on `period` cells so the texture tiles.
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        auto at = [&](int x, int y) {
            return hash(static_cast<std::uint32_t>(((x % period) + period) % period),
                        static_cast<std::uint32_t>(((y % period) + period) % period),
                        seed + static_cast<std::uint32_t>(period));
        };
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
        const float bot = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
        return top + (bot - top) * sy;
    };
    return generate(size, "noise", [=](int x, int y) {
        float sum = 0, amp = 1, norm = 0;
        int period = scale;
        for (int o = 0; o < octaves; ++o) {
            const float k = static_cast<float>(period) / static_cast<float>(size);
            sum += amp * value(static_cast<float>(x) * k, static_cast<float>(y) * k, period);
            norm += amp;
            amp *= 0.5f;
            period *= 2;
        }
        return glm::mix(a, b, sum / norm);
    });
}

std::shared_ptr<Texture> Texture::asphalt(int size, const Color& base, std::uint32_t seed) {
    // Coarse patches from the tileable noise, then per-pixel grain and a few bright stones.
    size = std::max(1, size);
    auto t = std::make_shared<Texture>(size, size, [size, base, seed] {
        const auto patches =
            noise(size, 4, Color(0.86f, 0.86f, 0.86f, 1.0f), Color(1.08f, 1.08f, 1.08f, 1.0f), seed, 3);
        const std::vector<std::uint8_t>& patch = patches->pixels();
        std::vector<std::uint8_t> px(patch.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::size_t o =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
                const float grain =
                    0.9f + 0.2f * hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 99);
                float k = static_cast<float>(patch[o]) / 255.0f * grain;
                if (hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 5) > 0.985f) k *= 1.35f;
                const glm::u8vec4 c = toBytes(Color(glm::clamp(glm::vec3(base) * k, 0.0f, 1.0f), 1.0f));
                px[o] = c.r;
                px[o + 1] = c.g;
                px[o + 2] = c.b;
                px[o + 3] = c.a;
            }
        return px;
    });
    t->name = "asphalt";
    return t;
}

std::shared_ptr<Texture> Texture::radial(int size, float softness) {
    auto t = generate(size, "radial", [=](int x, int y) {
        const float h = static_cast<float>(size) * 0.5f;
        const float r = glm::length(glm::vec2(static_cast<float>(x) + 0.5f - h, static_cast<float>(y) + 0.5f - h)) / h;
        const float edge = std::clamp(softness, 0.01f, 1.0f);
        const float a = std::clamp((1.0f - r) / edge, 0.0f, 1.0f);
        return Color(1, 1, 1, a * a * (3 - 2 * a));
    });
    t->options_ = {gl::Filter::Linear, gl::Wrap::Clamp, true, false};
    return t;
}

std::shared_ptr<Texture> Texture::solid(const Color& c) {
    auto t = generate(1, "solid", [c](int, int) { return c; });
    t->options_ = {gl::Filter::Nearest, gl::Wrap::Repeat, false, false};
    return t;
}

}  // namespace engine::render
