#pragma once
// Speeds in the kit: cars, drivers and settings speak km/h; physics speaks m/s. The one
// conversion between them.

namespace vehicle {

inline constexpr float kKmhPerMps = 3.6f;

constexpr float toKmh(float metresPerSecond) { return metresPerSecond * kKmhPerMps; }
constexpr float toMps(float kmh) { return kmh / kKmhPerMps; }

}  // namespace vehicle
