/*
 * Turns linear progress into eased progress and translates between curve values and their text
 * names. ease() pins both ends, then passes the progress to one of tweeny's curve objects through
 * run() or to the local spring formula. kNames links names and curves: easeName() reads it by enum
 * value, parseEase() searches it and turns the index back into an enum value, and easeByName()
 * adds a logged fallback for text it can't match.
 */
#include "engine/tween/Ease.h"

// tweeny's headers rely on <cstdint> being included first.
#include <tweeny/easing.h>
#include <cstdint>

#include <spdlog/spdlog.h>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

using E = tweeny::easing;

// A template because tweeny gives each easing its own type. tweeny interpolates between two end
// values, so ends of 0 and 1 make the result the eased progress itself.
template <class Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}

// An underdamped spring released from rest at 0 toward 1: overshoots by about 20%,
// swings back once and settles. The residual at t = 1 (well under 1%) is spread linearly so
// the curve lands exactly on 1.
float spring(float t) {
    constexpr float zeta = 0.45f;
    constexpr float omega = 4.0f * 3.14159265f;
    // Damped frequency: 12.57 * sqrt(1 - 0.2025) is about 11.22, which puts the first overshoot
    // peak at pi / 11.22, near t = 0.28.
    const float wd = omega * std::sqrt(1.0f - zeta * zeta);
    auto raw = [&](float x) {
        const float decay = std::exp(-zeta * omega * x);
        return 1.0f - decay * (std::cos(wd * x) + (zeta * omega / wd) * std::sin(wd * x));
    };
    // Depends on constants alone, so it is computed once, on the first call. The correction is
    // zero at t = 0, where raw() is already 0, and reaches its full size at t = 1.
    static const float endResidual = 1.0f - raw(1.0f);
    return raw(t) + t * endResidual;
}

// Entries must stand in the order of the Ease enumerators, because easeName() and parseEase()
// convert between index and enum by a plain cast. One entry too few still compiles and leaves an
// empty name at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",          "easeInQuad",    "easeOutQuad",    "easeInOutQuad",    "easeInCubic",  "easeOutCubic",
    "easeInOutCubic",  "easeInQuart",   "easeOutQuart",   "easeInOutQuart",   "easeInQuint",  "easeOutQuint",
    "easeInOutQuint",  "easeInSine",    "easeOutSine",    "easeInOutSine",    "easeInExpo",   "easeOutExpo",
    "easeInOutExpo",   "easeInCirc",    "easeOutCirc",    "easeInOutCirc",    "easeInBack",   "easeOutBack",
    "easeInOutBack",   "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeInBounce", "easeOutBounce",
    "easeInOutBounce", "spring",
};

// The casts to unsigned char are required: std::tolower has undefined behaviour for negative
// values, which a plain char can hold for non-ASCII bytes.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// A NaN t fails the comparison with 0 and so returns 0 too.
float ease(Ease curve, float t) {
    // The ends are pinned: Penner's Expo and tweeny's Elastic are a hair off 0 and 1 there.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::InQuad: return run(E::quadraticIn, t);
        case Ease::OutQuad: return run(E::quadraticOut, t);
        case Ease::InOutQuad: return run(E::quadraticInOut, t);
        case Ease::InCubic: return run(E::cubicIn, t);
        case Ease::OutCubic: return run(E::cubicOut, t);
        case Ease::InOutCubic: return run(E::cubicInOut, t);
        case Ease::InQuart: return run(E::quarticIn, t);
        case Ease::OutQuart: return run(E::quarticOut, t);
        case Ease::InOutQuart: return run(E::quarticInOut, t);
        case Ease::InQuint: return run(E::quinticIn, t);
        case Ease::OutQuint: return run(E::quinticOut, t);
        case Ease::InOutQuint: return run(E::quinticInOut, t);
        case Ease::InSine: return run(E::sinusoidalIn, t);
        case Ease::OutSine: return run(E::sinusoidalOut, t);
        case Ease::InOutSine: return run(E::sinusoidalInOut, t);
        case Ease::InExpo: return run(E::exponentialIn, t);
        case Ease::OutExpo: return run(E::exponentialOut, t);
        case Ease::InOutExpo: return run(E::exponentialInOut, t);
        case Ease::InCirc: return run(E::circularIn, t);
        case Ease::OutCirc: return run(E::circularOut, t);
        case Ease::InOutCirc: return run(E::circularInOut, t);
        case Ease::InBack: return run(E::backIn, t);
        case Ease::OutBack: return run(E::backOut, t);
        case Ease::InOutBack: return run(E::backInOut, t);
        case Ease::InElastic: return run(E::elasticIn, t);
        case Ease::OutElastic: return run(E::elasticOut, t);
        case Ease::InOutElastic: return run(E::elasticInOut, t);
        case Ease::InBounce: return run(E::bounceIn, t);
        case Ease::OutBounce: return run(E::bounceOut, t);
        case Ease::InOutBounce: return run(E::bounceInOut, t);
        case Ease::Spring: return spring(t);
    }
    // Reached when curve holds a value outside the enumerators, for instance after a cast; it then
    // behaves as Linear.
    return t;
}

// The view points at a string literal, so it stays valid for the whole run. An out-of-range value
// reads as "linear", matching what ease() does with it.
std::string_view easeName(Ease curve) {
    const auto i = static_cast<std::size_t>(curve);
    return i < kNames.size() ? kNames[i] : std::string_view("linear");
}

// Linear search over the table; "EASEOUTQUAD" matches index 2, which is Ease::OutQuad.
std::optional<Ease> parseEase(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (equalsIgnoreCase(name, kNames[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

Ease easeByName(std::string_view name) {
    if (auto e = parseEase(name)) return *e;
    spdlog::warn("tween: unknown easing curve '{}', using linear", name);
    return Ease::Linear;
}

}  // namespace engine
