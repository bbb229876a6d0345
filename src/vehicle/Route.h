#pragma once
// An ordered list of points a vehicle drives through (open, or closed into a loop), measured
// along its length, and the driving logic that follows it: where to steer, how fast to go
// before a curve, how to come back after being pushed off the line. Shared by the AI car
// controller and the player's autopilot. Pure arithmetic on the XZ plane (y is ignored for steering).

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace vehicle {

class Route {
public:
    Route() = default;
    /// Points closer than 1 cm to the previous one are dropped.
    Route(std::vector<glm::vec3> points, bool closed);

    const std::vector<glm::vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    bool empty() const { return points_.size() < 2; }
    float length() const { return length_; }

    struct Projection {
        float distance = 0.0f;  ///< along the route from its first point
        float lateral = 0.0f;   ///< signed offset, positive = right of the direction of travel
        glm::vec3 point{0.0f};  ///< nearest point on the route
        int segment = 0;
    };
    /// Nearest point of the route. With hint >= 0 only segments near it are searched (cheap,
    /// and keeps a loop's crossing points apart); a miss there falls back to the whole route.
    /// Of equally near segments the first wins. Long routes answer from a grid of their segments
    /// (the same answer as trying every segment, in a few cells' time).
    Projection project(const glm::vec3& position, int hint = -1, float searchRadius = 60.0f) const;
    /// The point at a distance along the route (wrapped on loops, clamped on open routes).
    glm::vec3 pointAt(float distance) const;
    /// Unit direction of travel at a distance.
    glm::vec3 directionAt(float distance) const;
    /// pointAt for a caller walking along the route: `segment` (any value to begin with) keeps
    /// where the last call ended, so nearby distances take a step or two instead of a search.
    /// The same point as pointAt.
    glm::vec3 pointAt(float distance, int& segment) const;
    glm::vec3 directionAt(float distance, int& segment) const;
    /// Largest heading change (radians, at most pi) between `from` and any point from 2 m on
    /// up to `from + span`, read from the route's headings at every metre.
    float turnAhead(float from, float span) const;
    /// Wraps (loop) or clamps (open route) a distance into the route.
    float wrap(float distance) const;

    /// The same route moved sideways by `offset` metres (positive = right): a lane beside it.
    Route offset(float offset) const;

private:
    struct Grid;  // the segments by square cells of the XZ plane (Route.cpp)
    int segmentCount() const;
    int segmentAt(float wrapped, int start) const;
    glm::vec3 pointOnSegment(float wrapped, int segment) const;
    glm::vec3 segStart(int i) const { return points_[static_cast<std::size_t>(i)]; }
    glm::vec3 segEnd(int i) const;

    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_;  // distance at each point (and at the closing point for loops)
    bool closed_ = false;
    float length_ = 0.0f;
    std::shared_ptr<const Grid> grid_;  // long routes only; shared by copies
    /// XZ bounds (min x, min z, max x, max z) of each run of kBlock segments: a walk from a hint
    /// skips the segments of a run that lies farther than the nearest found so far.
    static constexpr int kBlock = 8;
    std::vector<glm::vec4> blockBounds_;
    /// The heading every metre, made on the first turnAhead: the drivers ask it every step,
    /// routes that are only measured never. Shared by copies made after it.
    struct Headings;
    const Headings& headings() const;
    mutable std::shared_ptr<const Headings> headings_;
};

/// Inputs one controller writes for a car each physics step.
struct DriveCommand {
    float throttle = 0.0f;  ///< 0..1
    float brake = 0.0f;     ///< 0..1
    float steer = 0.0f;     ///< -1 (left) .. 1 (right)
    bool handbrake = false;
    bool boost = false;               ///< nitrous, when the car has it
    bool reverseWhenStopped = false;  ///< the brake held at standstill engages reverse (player style)
};

/// Settings of the route-following driver.
struct DriverSettings {
    float maxSpeed = 100.0f;        ///< km/h
    float lookAheadMin = 6.0f;      ///< metres of the steering target at standstill
    float lookAheadPerMps = 0.35f;  ///< extra metres per m/s of speed
    float lineGain = 2.0f;          ///< degrees of extra steer per metre off the line
    float maxLateralAccel = 6.0f;   ///< m/s² the driver allows in curves
    float brakeAhead = 2.5f;        ///< seconds of road ahead scanned for curves
    float recoverDistance = 6.0f;   ///< metres off the line beyond which the driver slows to recover
    float recoverSpeed = 30.0f;     ///< km/h while recovering
    float speedGain = 0.25f;        ///< throttle per km/h below the target speed
    float maxSteerAngle = 35.0f;    ///< degrees of full steer, to scale steering
    /// m/s² the driver plans to brake at before a curve or a crest. 0: the speed for a curve
    /// comes from the largest heading change ahead alone (a relaxed driver); above 0: from
    /// every bend and crest up to the braking distance, so the car arrives at each slow enough.
    float brakeDecel = 0.0f;
    /// m/s² of the road falling away under the car over a crest the driver allows before
    /// the wheels would leave it (used with brakeDecel; 0 ignores crests).
    float crestAccel = 0.0f;
    /// m/s² the suspension may be pressed by beyond gravity where the road bends up (a dip, the
    /// foot of a ramp) before the body would touch it (with brakeDecel; 0 ignores dips).
    float sagAccel = 0.0f;
    /// km/h below which crests and dips never slow the driver: a kicker is cleared by speed.
    float minVerticalSpeed = 0.0f;
    /// Degrees of extra steer per rad/s the car turns slower (or faster) than the arc it aims
    /// along, when its turn rate is known: takes up the tyres' understeer.
    float yawGain = 30.0f;
};

/// Follows a route with pure-pursuit steering and curve-aware speed. Keeps its progress along
/// the route so loops and crossings are followed in order.
class RouteFollower {
public:
    void setRoute(Route route);
    const Route& route() const { return route_; }
    DriverSettings settings;

    /// One decision. forward: the car's heading; speedKmh: its forward speed; yawRate: how
    /// fast it turns (rad/s about up, positive to the right), when known.
    DriveCommand drive(const glm::vec3& position, const glm::vec3& forward, float speedKmh,
                       std::optional<float> yawRate = std::nullopt);

    /// Distance driven along the route, counting whole laps on a loop.
    float progress() const { return laps_ * route_.length() + lastDistance_; }
    int laps() const { return laps_; }
    float lateralError() const { return lateral_; }
    float targetSpeed() const { return targetSpeed_; }
    void reset();
    /// km/h the driver allows at `from` along the route, planning its braking for the bends
    /// and crests ahead (needs settings.brakeDecel > 0).
    float plannedSpeed(float from) const;

private:
    Route route_;
    int segment_ = -1;
    float lastDistance_ = 0.0f;
    int laps_ = 0;
    float lateral_ = 0.0f;
    float targetSpeed_ = 0.0f;
};

}  // namespace vehicle
