#pragma once
// The plain values the advertising SDK stand-in exchanges with its callers.

#include <cstdint>
#include <string>

namespace engine::ads {

/// What a load asks for; the game always sends an empty one.
struct AdRequest {};

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

/// What a watched video earns.
struct Reward {
    std::string type;
    double amount = 0.0;
};

/// The revenue an impression is reported to have made.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

/// How the next shown video ends (set by tests and scripts; each show uses it once).
enum class Outcome {
    Watched,  ///< plays its full length, then rewards and closes
    Closed,   ///< the viewer closes it half way: no reward
    Failed,   ///< the full screen fails to open: no page
};

}  // namespace engine::ads
