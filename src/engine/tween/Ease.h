#pragma once
// Easing curves by their standard names ("linear", "easeOutBack", "easeInOutSine", "spring").
// ease(curve, t) maps progress t in [0, 1] to eased progress; every curve gives exactly 0 at
// t = 0 and exactly 1 at t = 1 (Back, Elastic and Spring overshoot in between).

#include <optional>
#include <string_view>

namespace engine {

enum class Ease : unsigned char {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,
};

/// Number of curves in Ease (Spring is the last).
inline constexpr int kEaseCount = static_cast<int>(Ease::Spring) + 1;

/// Eased progress for t; t is clamped to [0, 1].
float ease(Ease curve, float t);

/// Standard name of a curve, e.g. "easeOutQuad", "linear", "spring".
std::string_view easeName(Ease curve);
/// Curve of a standard name, letter case ignored; nullopt when unknown.
std::optional<Ease> parseEase(std::string_view name);
/// Curve of a standard name; an unknown name gives Linear and a warning in the log.
Ease easeByName(std::string_view name);

}  // namespace engine
