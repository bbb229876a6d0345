#pragma once
// The centre line of a level's road, built from its segments and sampled every couple of
// metres. Level builders lay the deck, rails and props along it; the AI route and the
// autopilot lanes are offsets of it. Local to the level copy: the road starts at the origin
// heading +z, curves with a positive angle turn right (towards +x).

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tandem {

struct TrackSegment {
    enum class Kind { Straight, Curve, Slope, Bump, Jump, Bridge, Narrow };
    Kind kind = Kind::Straight;
    float length = 0.0f;  ///< metres along the road (curves: arc length)
    float angle = 0.0f;   ///< curves: degrees turned, positive = right
    float rise = 0.0f;    ///< slopes: height gained (negative = down); bumps and jump kickers: height of the top
    float gap = 0.0f;     ///< jumps: length of the missing deck after the kicker
    float width = 0.0f;   ///< narrow stretches: road width (others use the level's width)
};

/// One point of the centre line.
struct TrackSample {
    float distance = 0.0f;     ///< metres from the start
    glm::vec3 position{0.0f};  ///< centre of the road surface, level-local
    float yaw = 0.0f;          ///< heading in degrees, 0 = +z, 90 = +x
    float width = 0.0f;
    bool deck = true;     ///< false over a jump's gap
    bool bridge = false;  ///< drawn as a bridge (rails, piers over water or a valley)
    glm::vec3 forward() const;
    glm::vec3 right() const;
};

class TrackPath {
public:
    /// Samples the segments every `step` metres. `deckHeight` is the road's height above the ground.
    static TrackPath build(const std::vector<TrackSegment>& segments, float width, float deckHeight, float step = 2.0f);

    const std::vector<TrackSample>& samples() const { return samples_; }
    float length() const { return samples_.empty() ? 0.0f : samples_.back().distance; }
    /// The sample nearest to a distance along the road (clamped to the ends).
    const TrackSample& at(float distance) const;
    /// Points of the road offset sideways (positive = right of the direction of travel),
    /// every `spacing` metres, skipping nothing: the route vehicles drive.
    std::vector<glm::vec3> lane(float offset, float spacing) const;
    /// The lane a car keeps: `side` (+1 right, -1 left of the direction of travel) times
    /// `offset` from the centre, drawn in wherever the road narrows so a car holding its line
    /// has room beside it (2.5 m from the edge, never nearer the centre than 1.5 m), eased in and
    /// out at 1 m per 50 m; one point every 4 m and always the last sample.
    std::vector<glm::vec3> drivingLane(float side, float offset) const;
    /// Where a car starts: `distance` metres along the road, `side` x `offset` across it and
    /// `clearance` above the deck, so every level's deck height is respected.
    glm::vec3 startPoint(float side, float offset, float distance, float clearance) const;
    /// Heading change in degrees between two distances (curviness ahead, for speed advice).
    float turnBetween(float from, float to) const;

private:
    std::vector<TrackSample> samples_;
};

}  // namespace tandem
