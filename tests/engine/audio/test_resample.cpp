// Pitch by resampling: the rate a clip is read at sets the pitch heard, loops wrap without a
// seam, one-shots stop at their end, and pitch changes glide across a block.
#include "engine/audio/Resample.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using audiotest::sine;
using audiotest::toneHz;

TEST(Resample, PitchRatioScalesTheToneHeard) {
    // One second of 441 Hz holds whole cycles, so it loops; read at `ratio` it sounds at 441 * ratio.
    const auto source = sine(441.0, 22050, 22050);
    for (double ratio : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        std::vector<float> out(22050);
        const auto r = engine::resample(source, 0.0, ratio, ratio, true, out);
        EXPECT_EQ(r.written, out.size());
        EXPECT_NEAR(toneHz(out, 22050), 441.0 * ratio, 0.5);
        // Interpolation keeps the level: a pitched tone is neither louder nor much quieter.
        EXPECT_LE(*std::max_element(out.begin(), out.end()), 0.5f + 1e-6f);
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.49f);
    }
}

TEST(Resample, LoopWrapsFromLastFrameIntoFirst) {
    const std::vector<float> ramp{0.0f, 1.0f, 2.0f, 3.0f};
    std::vector<float> out(6);
    // From 2.5 in steps of 0.5: 2.5, 3.0, 3.5 (between the last frame and the first), 0, 0.5, 1.
    const auto r = engine::resample(ramp, 2.5, 0.5, 0.5, true, out);
    EXPECT_EQ(out, (std::vector<float>{2.5f, 3.0f, 1.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(r.written, 6u);
    EXPECT_FALSE(r.ended);
    EXPECT_DOUBLE_EQ(r.phase, 1.5);
    // A phase given far past the end (a long-running voice) is taken modulo the length.
    std::vector<float> again(1);
    engine::resample(ramp, 4.0 * 1000 + 1.0, 1.0, 1.0, true, again);
    EXPECT_FLOAT_EQ(again[0], 1.0f);
}

TEST(Resample, LoopedSineStaysContinuousAcrossManyWraps) {
    // A 100-frame loop read at a ratio that never lands on whole frames: no step between
    // outputs may exceed what the tone itself allows.
    const auto source = sine(220.5, 22050, 100);
    std::vector<float> out(5000);
    engine::resample(source, 0.0, 1.37, 1.37, true, out);
    float maxStep = 0.0f;
    for (std::size_t i = 1; i < out.size(); ++i) maxStep = std::max(maxStep, std::abs(out[i] - out[i - 1]));
    const float allowed = 0.5f * 2.0f * 3.1416f * 220.5f / 22050.0f * 1.37f;  // peak slope x step
    EXPECT_LE(maxStep, allowed * 1.05f);
}

TEST(Resample, OneShotStopsAtItsEndAndLeavesTheRest) {
    const std::vector<float> s{1.0f, 2.0f, 3.0f, 4.0f};
    std::vector<float> out(8, -9.0f);
    const auto r = engine::resample(s, 0.0, 2.0, 2.0, false, out);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.written, 2u);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 3.0f, -9.0f, -9.0f, -9.0f, -9.0f, -9.0f, -9.0f}));

    // The whole one-shot at ratios above and below 1: ceil(frames / ratio) frames.
    EXPECT_EQ(engine::resampled(sine(441.0, 22050, 1000), 2.0).size(), 500u);
    EXPECT_EQ(engine::resampled(sine(441.0, 22050, 1000), 0.3).size(), 3334u);
    EXPECT_TRUE(engine::resampled({}, 1.0).empty());
    EXPECT_TRUE(engine::resampled(sine(441.0, 22050, 10), 0.0).empty());
}

TEST(Resample, PitchChangeGlidesAcrossTheBlock) {
    // Step moves linearly from 1 to 2 over 100 frames: the read position advances by their sum.
    const auto source = sine(441.0, 22050, 22050);
    std::vector<float> out(100);
    const auto r = engine::resample(source, 0.0, 1.0, 2.0, true, out);
    double expected = 0.0;
    for (int k = 1; k <= 100; ++k) expected += 1.0 + k / 100.0;
    EXPECT_NEAR(r.phase, expected, 1e-9);
}

TEST(Resample, EmptySourceProducesNothing) {
    std::vector<float> out(4, 7.0f);
    const auto loop = engine::resample({}, 0.0, 1.0, 1.0, true, out);
    EXPECT_EQ(loop.written, 0u);
    EXPECT_FALSE(loop.ended);
    const auto shot = engine::resample({}, 0.0, 1.0, 1.0, false, out);
    EXPECT_TRUE(shot.ended);
    EXPECT_EQ(out, std::vector<float>(4, 7.0f));
}
