// Generated textures: made when their pixels are first wanted, the same every time, and pixels
// set by hand kept.

#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace engine::render;

namespace {

// Each case pairs two textures built from identical arguments, so a generator that drew on state
// carried over from an earlier call would give different pixels in a and b.
TEST(GeneratedTextures, AreMadeWhenFirstWantedAndTheSameEachTime) {
    const struct {
        const char* name;
        TexturePtr a, b;
    } cases[] = {
        {"noise", Texture::noise(32, 4, Color(0, 0, 0, 1), Color(1), 3),
         Texture::noise(32, 4, Color(0, 0, 0, 1), Color(1), 3)},
        {"asphalt", Texture::asphalt(32), Texture::asphalt(32)},
        {"stripes", Texture::stripes(16, 2, Color(1), Color(0, 0, 0, 1)),
         Texture::stripes(16, 2, Color(1), Color(0, 0, 0, 1))},
        {"radial", Texture::radial(16), Texture::radial(16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before the first pixels() call, because that call is what makes the
        // pixels; merely creating the texture must not.
        EXPECT_FALSE(c.a->hasPixels());
        // Four bytes a pixel, so a 32 by 32 image needs 4096.
        ASSERT_EQ(c.a->pixels().size(), static_cast<std::size_t>(c.a->width() * c.a->height() * 4));
        EXPECT_TRUE(c.a->hasPixels());
        EXPECT_EQ(c.a->pixels(), c.b->pixels());
    }
}

TEST(GeneratedTextures, NoiseAndAsphaltVaryAcrossTheImage) {
    for (const TexturePtr& t : {Texture::noise(64, 4, Color(0, 0, 0, 1), Color(1), 3), Texture::asphalt(64)}) {
        SCOPED_TRACE(t->name);
        // The bounds start at the wrong ends, so the first pixel read replaces both.
        int lo = 255, hi = 0;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                lo = std::min<int>(lo, t->pixel(x, y).r);
                hi = std::max<int>(hi, t->pixel(x, y).r);
            }
        // A flat image gives 0 here.
        EXPECT_GT(hi - lo, 10);
    }
}

TEST(GeneratedTextures, PixelsSetByHandReplaceTheGeneratedOnes) {
    auto t = Texture::checker(2, 2, Color(1), Color(0, 0, 0, 1));
    const std::uint64_t before = t->revision();
    // Nothing has asked for the checker's pixels yet, so the read below also shows that they are
    // not generated over these. Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, hence 13 to 16.
    t->setPixels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_NE(t->revision(), before);
    EXPECT_EQ(t->pixel(1, 1), glm::u8vec4(13, 14, 15, 16));
}

}  // namespace
