// Routes and the route-following driver: projection, lanes, curve speed, laps.
#include "vehicle/Route.h"

#include <gtest/gtest.h>

#include <cmath>

using vehicle::Route;
using vehicle::RouteFollower;

namespace {
Route circle(float radius, int points, bool clockwise = true) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points) * (clockwise ? 1.0f : -1.0f);
        // Starts at the origin heading +z; clockwise seen from above turns right (+x).
        pts.emplace_back(radius - radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return Route(pts, true);
}
}

TEST(Route, ProjectsOntoTheNearestSegmentWithSignedOffset) {
    const Route r({{0, 0, 0}, {0, 0, 100}}, false);
    const auto right = r.project({3, 0, 40});
    EXPECT_NEAR(right.distance, 40.0f, 1e-4f);
    EXPECT_NEAR(right.lateral, 3.0f, 1e-4f) << "+x is right of travel along +z";
    EXPECT_NEAR(r.project({-2, 0, 10}).lateral, -2.0f, 1e-4f);
    EXPECT_NEAR(r.project({0, 0, 150}).distance, 100.0f, 1e-4f) << "clamped at the end";
}

TEST(Route, LoopsWrapAndMeasureTheirClosingSegment) {
    const Route sq({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, true);
    EXPECT_NEAR(sq.length(), 40.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(sq.pointAt(45.0f), glm::vec3(0, 0, 5)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(sq.pointAt(-5.0f), glm::vec3(5, 0, 0)), 0.0f, 1e-4f);
}

TEST(Route, OffsetLaneStaysParallel) {
    const Route c = circle(50.0f, 64);
    const Route lane = c.offset(-4.0f);  // left of a right-hand loop: the outside
    for (float d = 0.0f; d < lane.length(); d += 13.0f) {
        const glm::vec3 p = lane.pointAt(d);
        EXPECT_NEAR(glm::distance(p, glm::vec3(50, 0, 0)), 54.0f, 0.3f);
    }
}

TEST(Route, HintKeepsTheProjectionNearThePreviousPlace) {
    // A hairpin: two legs 8 m apart. Near the second leg, the hint on the first keeps us there.
    const Route r({{0, 0, 0}, {0, 0, 100}, {8, 0, 100}, {8, 0, 0}}, false);
    const auto withHint = r.project({3, 0, 50}, 0, 20.0f);
    EXPECT_EQ(withHint.segment, 0);
    const auto global = r.project({5, 0, 50});
    EXPECT_EQ(global.segment, 2);
}

TEST(RouteFollower, SteersTowardsTheLineAndSlowsBeforeCurves) {
    RouteFollower f;
    f.settings.maxSpeed = 120.0f;
    // Straight 200 m, then a sharp right turn.
    f.setRoute(Route({{0, 0, 0}, {0, 0, 200}, {60, 0, 200}}, false));
    auto cmd = f.drive({-3, 0, 20}, {0, 0, 1}, 80.0f);
    EXPECT_GT(cmd.steer, 0.0f) << "left of the line steers right";
    EXPECT_GT(cmd.throttle, 0.0f);
    const float straightTarget = f.targetSpeed();
    EXPECT_FLOAT_EQ(straightTarget, 120.0f);
    cmd = f.drive({0, 0, 180}, {0, 0, 1}, 100.0f);
    EXPECT_LT(f.targetSpeed(), 0.7f * straightTarget) << "a right angle ahead";
    EXPECT_GT(cmd.brake, 0.0f);
}

TEST(RouteFollower, RecoversSlowlyWhenFarOffTheLine) {
    RouteFollower f;
    f.settings.maxSpeed = 100.0f;
    f.setRoute(Route({{0, 0, 0}, {0, 0, 500}}, false));
    const auto cmd = f.drive({15, 0, 100}, {0, 0, 1}, 20.0f);
    EXPECT_LT(cmd.steer, -0.3f);
    EXPECT_LE(f.targetSpeed(), f.settings.recoverSpeed);
}

TEST(RouteFollower, CountsLapsOnALoopAndStopsAtTheEndOfAnOpenRoute) {
    RouteFollower f;
    f.setRoute(circle(40.0f, 48));
    const Route& r = f.route();
    for (int lap = 0; lap < 3; ++lap)
        for (float d = 0.0f; d < r.length(); d += 5.0f) f.drive(r.pointAt(d), r.directionAt(d), 50.0f);
    EXPECT_EQ(f.laps(), 2);
    EXPECT_GT(f.progress(), 2.9f * r.length());

    RouteFollower open;
    open.setRoute(Route({{0, 0, 0}, {0, 0, 50}}, false));
    const auto cmd = open.drive({0, 0, 50}, {0, 0, 1}, 0.0f);
    EXPECT_EQ(cmd.throttle, 0.0f);
    EXPECT_EQ(cmd.brake, 1.0f);
}

TEST(RouteFollower, EmptyRouteHoldsTheBrake) {
    RouteFollower f;
    const auto cmd = f.drive({0, 0, 0}, {0, 0, 1}, 30.0f);
    EXPECT_EQ(cmd.brake, 1.0f);
    EXPECT_EQ(cmd.throttle, 0.0f);
}
