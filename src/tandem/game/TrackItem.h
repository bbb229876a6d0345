#pragma once
// Hazards and props placed along a level's road, and the one table of their kinds: the name
// a level file gives each kind, and the settings that kind takes (typed per kind, with ranges
// and defaults). The level reader and the level builder both work from it.

#include <string>
#include <variant>

namespace engine::data {
class Object;
}

namespace tandem {

enum class TrackItemKind {
    barrel,
    woodenBox,
    traffic,
    train,
    slowMotion,
    door,
    policeLights,
    obstacle,
    spinner,
    pendulum,
    bobber,
    pulse,
    scroller,
    sign
};

/// Cross traffic on a ground road below the deck.
struct TrafficSettings {
    float length = 140.0f;  ///< metres of the ground road (20..400)
    float speed = 14.0f;    ///< m/s of the cars (0.5..40)
    int cars = 2;           ///< 1..6
};
/// A train crossing below the road.
struct TrainSettings {
    float speed = 12.0f;  ///< m/s (1..40)
};
/// A sign board swinging across the lanes from a gantry.
struct ObstacleSettings {
    float time = 1.4f;  ///< seconds of one swing (0.2..10)
};
/// A wrecking ball swinging over the road.
struct PendulumSettings {
    float angle = 35.0f;  ///< degrees each side (0..80)
    float time = 1.6f;    ///< seconds of one swing (0.2..10)
};
/// Scrolling chevrons on the deck.
struct ScrollerSettings {
    float length = 16.0f;  ///< metres (1..60)
    float width = 5.0f;    ///< metres (0.5..30)
    float speed = 0.5f;    ///< texture lengths per second (-10..10)
};
/// The settings of one item; the alternative matches its kind (std::monostate for kinds
/// that take none).
using TrackItemSettings =
    std::variant<std::monostate, TrafficSettings, TrainSettings, ObstacleSettings, PendulumSettings, ScrollerSettings>;

/// A hazard or prop placed along the road: `at` metres from the start, `offset` metres to the
/// right of the centre line (negative = left), with its kind's settings.
struct TrackItem {
    TrackItemKind kind = TrackItemKind::barrel;
    std::string type = "barrel";  ///< the kind's name, which also names the built object
    float at = 0.0f;
    float offset = 0.0f;
    TrackItemSettings settings;
};

/// One row of the kind table.
struct TrackItemKindInfo {
    const char* name;
    TrackItemKind kind;
    /// Reads the item's "settings" object for this kind (absent: the defaults).
    TrackItemSettings (*readSettings)(engine::data::Object* settings);
};

/// Every kind, in the order above.
const TrackItemKindInfo* trackItemKinds(std::size_t& count);
/// The row of a kind.
const TrackItemKindInfo& trackItemKind(TrackItemKind kind);

/// The settings of `item` as kind T; the defaults when the item holds another kind's.
template <class T>
const T& settingsOf(const TrackItem& item) {
    static const T defaults{};
    const T* s = std::get_if<T>(&item.settings);
    return s ? *s : defaults;
}

/// Reads one item object of a level file (type, at, offset, settings); `roadLength` bounds
/// `at`. Throws engine::data::DataError.
TrackItem readTrackItem(engine::data::Object& item, float roadLength);

}  // namespace tandem
