// Pictures painted in code: nothing is painted until the pixels are wanted, what is painted
// later is what painting at once gives, and dropped pixels come back the same.

#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui = engine::ui;

namespace {

// Checks that pictures drawn in code hold no pixels until they are read, and that dropping and
// reading them again gives equal bytes. The sprites come from the icon makers, from a Painter or
// from raw bytes, and the tests follow their state around calls that read, drop or replace the
// pixels. A buffer has four bytes per pixel with alpha last, so the helper starts at index 3,
// steps by 4 and counts fully opaque pixels only.
std::size_t opaquePixels(const std::vector<std::uint8_t>& px) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] == 255;
    return n;
}

TEST(PaintedPictures, IconsArePaintedOnlyWhenTheirPixelsAreWanted) {
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<ui::Sprite>()>>> makers = {
        {"coin", [] { return ui::icons::coin(64); }},
        {"lock", [] { return ui::icons::lock(64); }},
        {"car", [] { return ui::icons::car(64); }},
        {"panel", [] { return ui::icons::roundedRect(12); }},
        {"frame", [] { return ui::icons::roundedRect(12, 3.0f); }},
        {"flag",
         [] {
             return ui::icons::flag({glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1)}, true, 32);
         }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        const auto sprite = make();
        // Must stay ahead of the pixels() call below, because that read is what paints.
        EXPECT_FALSE(sprite->hasPixels());
        EXPECT_GT(sprite->width(), 0);
        EXPECT_TRUE(sprite->repaintable());
        const std::vector<std::uint8_t>& px = sprite->pixels();
        EXPECT_TRUE(sprite->hasPixels());
        ASSERT_EQ(px.size(), static_cast<std::size_t>(sprite->width() * sprite->height() * 4));
        EXPECT_GT(opaquePixels(px), 0u);
    }
}

TEST(PaintedPictures, AFrameKeepsOnlyItsRim) {
    const auto frame = ui::icons::roundedRect(12, 3.0f);
    const int mid = frame->width() / 2;
    EXPECT_EQ(frame->pixel(mid, 0).a, 255);
    EXPECT_EQ(frame->pixel(mid, mid).a, 0);
}

TEST(PaintedPictures, ShapesAddedAfterAPaintGoOverTheEarlierOnes) {
    const auto first = [](ui::Painter& p) {
        p.fillRect({0, 0}, {32, 32}, glm::vec4(1, 0, 0, 1));
        // Half-transparent green mixes with the red under it, so painting this shape twice or out
        // of order would change the bytes.
        p.fillCircle({16, 16}, 10, glm::vec4(0, 1, 0, 0.5f));
    };
    const auto second = [](ui::Painter& p) {
        // The erase has to act on what the first batch left, and the triangle then covers (16, 16)
        // again, so order counts within this batch too.
        p.eraseCircle({16, 16}, 4);
        p.fillPolygon({{0, 32}, {16, 8}, {32, 32}}, glm::vec4(0, 0, 1, 1));
    };
    ui::Painter atOnce(32, 32);
    first(atOnce);
    second(atOnce);

    ui::Painter inSteps(32, 32);
    first(inSteps);
    // Reading here forces a paint between the two batches; the copy keeps the later shapes out of
    // the expected value.
    const std::vector<std::uint8_t> early = inSteps.pixels();
    const auto earlySprite = inSteps.toSprite();
    second(inSteps);

    EXPECT_EQ(inSteps.pixels(), atOnce.pixels());
    EXPECT_EQ(inSteps.toSprite()->pixels(), atOnce.pixels());
    // A sprite taken before the later shapes does not get them.
    EXPECT_EQ(earlySprite->pixels(), early);
    // Without this, the checks above would also pass if the second batch painted nothing.
    EXPECT_NE(early, atOnce.pixels());
}

TEST(PaintedPictures, DroppedPixelsArePaintedAgainTheSame) {
    const auto coin = ui::icons::coin(48);
    const std::vector<std::uint8_t> painted = coin->pixels();
    coin->dropPixels();
    EXPECT_FALSE(coin->hasPixels());
    EXPECT_EQ(coin->pixels(), painted);
}

TEST(PaintedPictures, PixelsThatCannotBeMadeAgainAreKept) {
    const auto given = ui::Sprite::fromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    given->dropPixels();
    EXPECT_TRUE(given->hasPixels());
    EXPECT_EQ(given->pixel(1, 0), glm::u8vec4(5, 6, 7, 8));

    // Pixels set over a painted picture replace its painting for good.
    const auto star = ui::icons::star(16);
    // The new picture is 1x1, so pixel (0, 0) is all of it.
    star->setPixels(1, 1, {9, 9, 9, 9});
    EXPECT_FALSE(star->repaintable());
    star->dropPixels();
    EXPECT_EQ(star->pixel(0, 0), glm::u8vec4(9, 9, 9, 9));
}

}  // namespace
