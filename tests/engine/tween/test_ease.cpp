/*
 * Checks the easing curves at hand-worked points, at both ends, for overshoot and by name. Loops
 * over kEaseCount turn each index into an Ease, which relies on the enum's values running from 0
 * without gaps; a curve added inside that count is then covered for its end points and its name,
 * but needs its own row in the table for interior values.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;

namespace {

// One row of the table: progress t from 0 to 1, and the eased value, which may leave that range,
// as InBack does with about -0.088 at 0.5.
struct CurvePoint {
    Ease curve;
    float t;
    float expected;
};

// Interior values worked out by hand from the textbook (Penner) formulas.
const CurvePoint kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.5f, 0.5f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.5f, 0.5f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InOutQuart, 0.5f, 0.5f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InOutQuint, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InOutCirc, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::OutElastic, 0.1f, 1.25f},  // 1 + 2^-1 * sin((10t - 0.75) * 2pi/3)
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.5f, 0.5f},
};

}  // namespace

TEST(Ease, KnownInteriorValues) {
    // The tolerance covers expected values rounded to seven decimals as well as float error in the
    // curves.
    for (const auto& p : kPoints)
        EXPECT_NEAR(engine::ease(p.curve, p.t), p.expected, 2e-5f) << engine::easeName(p.curve) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto curve = static_cast<Ease>(i);
        // Exact equality is deliberate. The plain InExpo formula, 2^(10t - 10), gives about
        // 0.00098 at t = 0, so such a curve has to treat its ends separately to pass.
        EXPECT_EQ(engine::ease(curve, 0.0f), 0.0f) << engine::easeName(curve);
        EXPECT_EQ(engine::ease(curve, 1.0f), 1.0f) << engine::easeName(curve);
        // Out of range progress is clamped, never extrapolated.
        EXPECT_EQ(engine::ease(curve, -0.5f), 0.0f) << engine::easeName(curve);
        EXPECT_EQ(engine::ease(curve, 1.5f), 1.0f) << engine::easeName(curve);
    }
}

TEST(Ease, OvershootingCurvesGoPastOne) {
    // Highest value over 1001 evenly spaced samples, both ends included. It starts from 0, so a
    // curve that stayed below zero would report 0.
    auto peak = [](Ease curve) {
        float best = 0.0f;
        for (int i = 0; i <= 1000; ++i) best = std::max(best, engine::ease(curve, static_cast<float>(i) / 1000.0f));
        return best;
    };
    EXPECT_GT(peak(Ease::OutBack), 1.05f);
    // The table's 1.25 at t = 0.1 is among the samples, at i = 100.
    EXPECT_GT(peak(Ease::OutElastic), 1.05f);
    EXPECT_GT(peak(Ease::Spring), 1.05f);
    // An upper limit too, so a spring that swings far too wide fails.
    EXPECT_LT(peak(Ease::Spring), 1.5f);
    // Equality is allowed because these curves reach 1 at t = 1; they must not pass it.
    EXPECT_LE(peak(Ease::OutBounce), 1.0f);
    EXPECT_LE(peak(Ease::OutQuad), 1.0f);
}

TEST(Ease, SpringRisesFastAndSettlesOnOne) {
    // A spring moves most of the way early, then rings out around the end value.
    EXPECT_GT(engine::ease(Ease::Spring, 0.15f), 0.5f);
    // The value may still ring, but only between 0.95 and 1.05.
    for (float t = 0.7f; t < 1.0f; t += 0.01f) EXPECT_NEAR(engine::ease(Ease::Spring, t), 1.0f, 0.05f) << t;
}

TEST(Ease, NamesRoundTripAndParseIgnoringCase) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto curve = static_cast<Ease>(i);
        // This also proves the names distinct: if two curves shared one, parsing it could return
        // only one of them and the other would fail here.
        EXPECT_EQ(engine::parseEase(engine::easeName(curve)), curve) << engine::easeName(curve);
    }
    EXPECT_EQ(engine::easeName(Ease::OutBack), "easeOutBack");
    EXPECT_EQ(engine::easeName(Ease::InOutSine), "easeInOutSine");
    EXPECT_EQ(engine::parseEase("EaseOutBack"), Ease::OutBack);
    EXPECT_EQ(engine::parseEase("SPRING"), Ease::Spring);
    // parseEase reports an unknown name as nullopt, while easeByName hides it behind Linear, so
    // code that must notice a misspelt name needs parseEase.
    EXPECT_EQ(engine::parseEase("easeOutWobble"), std::nullopt);
    EXPECT_EQ(engine::easeByName("easeOutWobble"), Ease::Linear);
    EXPECT_EQ(engine::easeByName(""), Ease::Linear);
    EXPECT_EQ(engine::easeByName("easeInQuint"), Ease::InQuint);
}
