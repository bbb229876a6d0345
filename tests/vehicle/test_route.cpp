// Routes and the route-following driver: projection, lanes, curve speed, laps.
#include "vehicle/Route.h"
#include "vehicle/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
}  // namespace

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

namespace {
// A figure of eight with uneven spacing: long enough for the segment grid, crossing itself.
Route eightLoop() {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 400; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 400.0f + 0.3f * std::sin(static_cast<float>(i));
        pts.emplace_back(300.0f * std::sin(a), 0.1f * static_cast<float>(i % 7), 150.0f * std::sin(2.0f * a));
    }
    return Route(pts, true);
}
// The nearest segment by trying every one in order, the first of equals winning.
Route::Projection exhaustive(const Route& r, const glm::vec3& p) {
    const auto& pts = r.points();
    const int n = static_cast<int>(pts.size());
    const int segs = r.closed() ? n : n - 1;
    int bestSeg = 0;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < segs; ++i) {
        const glm::vec2 a(pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].z);
        const glm::vec3& e = pts[static_cast<std::size_t>((i + 1) % n)];
        const glm::vec2 ab = glm::vec2(e.x, e.z) - a, q = glm::vec2(p.x, p.z);
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 c = a + ab * t;
        if (const float d2 = glm::dot(q - c, q - c); d2 < best) {
            best = d2;
            bestSeg = i;
        }
    }
    Route::Projection out;
    out.segment = bestSeg;
    return out;
}
}  // namespace

TEST(Route, LongRoutesProjectExactlyAsTryingEverySegment) {
    const Route loop = eightLoop();
    const Route open(
        {{0, 0, 0},   {0, 0, 10},  {0, 0, 20},  {0, 0, 30},  {0, 0, 40},  {0, 0, 50},  {0, 0, 60},  {0, 0, 70},
         {0, 0, 80},  {0, 0, 90},  {0, 0, 100}, {0, 0, 110}, {0, 0, 120}, {0, 0, 130}, {0, 0, 140}, {0, 0, 150},
         {0, 0, 160}, {0, 0, 170}, {0, 0, 180}, {0, 0, 190}, {0, 0, 200}, {0, 0, 210}, {0, 0, 220}, {0, 0, 230},
         {0, 0, 240}, {0, 0, 250}, {0, 0, 260}, {0, 0, 270}, {0, 0, 280}, {0, 0, 290}, {0, 0, 300}, {0, 0, 310},
         {0, 0, 320}, {0, 0, 330}, {0, 0, 340}, {0, 0, 350}, {0, 0, 360}, {0, 0, 370}, {0, 0, 380}, {0, 0, 390},
         {0, 0, 400}, {0, 0, 410}, {0, 0, 420}, {0, 0, 430}, {0, 0, 440}, {0, 0, 450}, {0, 0, 460}, {0, 0, 470},
         {0, 0, 480}, {0, 0, 490}, {0, 0, 500}},
        false);
    for (const Route* r : {&loop, &open}) {
        unsigned seed = 12345u;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int k = 0; k < 3000; ++k) {
            // Mostly near the road, some far outside its bounds; every tenth exactly on a point,
            // where two segments are equally near.
            const float spread = k % 5 == 0 ? 3000.0f : 700.0f;
            glm::vec3 p(next() * spread - spread / 2, 0.0f, next() * spread - spread / 2);
            if (k % 10 == 0) p = r->points()[static_cast<std::size_t>(k / 10) % r->points().size()];
            if (k == 1) p = glm::vec3(1e12f, 0.0f, -1e12f);  // far off: still defined, still the nearest
            const auto want = exhaustive(*r, p);
            const auto got = r->project(p);
            ASSERT_EQ(got.segment, want.segment) << "at " << p.x << ", " << p.z;
            // A hint whose search misses falls back to the same answer.
            const auto far = r->project(p, (want.segment + 150) % 50, 1.0f);
            if (glm::distance(glm::vec2(far.point.x, far.point.z), glm::vec2(p.x, p.z)) > 1.0f) {
                ASSERT_EQ(far.segment, want.segment);
                ASSERT_EQ(far.distance, got.distance);
                ASSERT_EQ(far.lateral, got.lateral);
            }
        }
    }
}

// The walk outwards from a hint as it once was, segment after segment, one ahead then one behind:
// the first of equally near segments wins. The search may leave segments out, never change this.
std::pair<int, float> walkedFromHint(const Route& r, const glm::vec3& p, int hint, float radius) {
    const auto& pts = r.points();
    const int segs = static_cast<int>(r.closed() ? pts.size() : pts.size() - 1);
    auto flat = [](const glm::vec3& v) { return glm::vec2(v.x, v.z); };
    auto measure = [&](int i) {
        const glm::vec2 a = flat(pts[static_cast<std::size_t>(i)]);
        const glm::vec2 b = flat(pts[static_cast<std::size_t>((i + 1) % static_cast<int>(pts.size()))]);
        const glm::vec2 ab = b - a, q = flat(p);
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 c = a + ab * t;
        return std::pair{glm::dot(q - c, q - c), std::sqrt(len2)};
    };
    int best = hint;
    float bestD2 = measure(hint).first;
    float ahead = 0.0f, behind = 0.0f;
    for (int k = 1; k < segs && (ahead < radius || behind < radius); ++k) {
        for (const int way : {1, -1}) {
            float& walked = way > 0 ? ahead : behind;
            const int raw = hint + way * k;
            if (walked >= radius || (!r.closed() && (raw < 0 || raw >= segs))) continue;
            const int i = (raw % segs + segs) % segs;
            const auto [d2, length] = measure(i);
            if (d2 < bestD2) {
                bestD2 = d2;
                best = i;
            }
            walked += length;
        }
    }
    return {best, bestD2};
}

TEST(Route, AHintedSearchFindsWhatWalkingEverySegmentFromTheHintFinds) {
    // A loop crossing itself, and a zigzag whose legs lie on top of one another, so that many
    // segments are equally near; positions on the points, on the legs and beside them.
    std::vector<glm::vec3> zig;
    for (int i = 0; i < 120; ++i) zig.emplace_back(i % 2 == 0 ? 0.0f : 6.0f, 0.0f, static_cast<float>(i / 2) * 0.5f);
    const Route zigzag(zig, false);
    const Route loop = eightLoop();
    unsigned seed = 99u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (const Route* r : {&loop, &zigzag}) {
        const int segs = static_cast<int>(r->closed() ? r->points().size() : r->points().size() - 1);
        for (int k = 0; k < 4000; ++k) {
            const glm::vec3& near = r->points()[static_cast<std::size_t>(k) % r->points().size()];
            glm::vec3 p = near + glm::vec3(next() * 20.0f - 10.0f, 0.0f, next() * 20.0f - 10.0f);
            if (k % 3 == 0) p = near;
            if (k % 7 == 0) p = near + glm::vec3(3.0f, 0.0f, 0.0f);
            const int hint = static_cast<int>(next() * static_cast<float>(segs)) % segs;
            const float radius = k % 2 == 0 ? 60.0f : 15.0f;
            const auto [want, wantD2] = walkedFromHint(*r, p, hint, radius);
            const auto got = r->project(p, hint, radius);
            // A walk that found nothing within the radius hands over to the whole route's search.
            if (wantD2 <= radius * radius) {
                ASSERT_EQ(got.segment, want) << "at " << p.x << ", " << p.z << " from " << hint;
            }
        }
    }
}

TEST(Route, WalkingPointsMatchTheSearchedOnes) {
    const Route loop = eightLoop();
    const Route open({{0, 0, 0}, {0, 1, 0}, {0, 0, 10}, {5, 0, 10}, {5, 0, 30}}, false);  // a vertical step: 0 m in XZ
    for (const Route* r : {&loop, &open}) {
        int segment = -1;
        // Forward, back, across the loop's seam and off both ends of the open route.
        for (float d : {0.0f, 1.0f, 3.5f, 2.0f, 9.99f, 10.0f, 10.01f, 200.0f, 50.0f, -3.0f, -0.0f, 1e6f, -1e6f,
                        r->length(), r->length() - 0.5f, r->length() + 0.5f, 4.0f}) {
            const glm::vec3 walked = r->pointAt(d, segment), searched = r->pointAt(d);
            EXPECT_EQ(walked, searched) << "at " << d;
            int fresh = -1;
            EXPECT_EQ(r->directionAt(d, segment), r->directionAt(d, fresh)) << "at " << d;
        }
    }
}

TEST(Route, TurnAheadIsTheLargestHeadingChangeOverTheSpan) {
    // Against the change of heading from the start measured every 10 cm from 2 m on up to the
    // span: a loop with bends beyond a right angle and back, a hairpin, and a straight (where
    // every change is nearly nothing). The route's headings are kept a metre apart, so the two
    // may differ by as much as the route turns in a metre, and no more.
    std::vector<glm::vec3> eight, hairpinPoints{{0, 0, 0}};
    for (int i = 0; i < 400; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 400.0f;
        eight.emplace_back(300.0f * std::sin(a), 0.0f, 150.0f * std::sin(2.0f * a));
    }
    for (int i = 0; i <= 20; ++i) {  // a half circle of 6 m between two straights
        const float a = 3.14159265f * static_cast<float>(i) / 20.0f;
        hairpinPoints.emplace_back(6.0f - 6.0f * std::cos(a), 0.0f, 100.0f + 6.0f * std::sin(a));
    }
    hairpinPoints.emplace_back(12.0f, 0.0f, 0.0f);
    const Route loop(eight, true), hairpin(hairpinPoints, false);
    const Route straight({{0, 0, 0}, {0.001f, 0, 300}, {0, 0, 600}}, false);
    auto heading = [](const glm::vec3& d) { return std::atan2(d.x, d.z); };
    auto turn = [](float a) {
        while (a > 3.14159265f) a -= 6.2831853f;
        while (a < -3.14159265f) a += 6.2831853f;
        return std::abs(a);
    };
    for (const Route* r : {&loop, &hairpin, &straight}) {
        float perMetre = 0.0f;  // the most the route turns in a metre
        for (float d = 0.0f; d < r->length(); d += 0.1f)
            perMetre = std::max(perMetre, turn(heading(r->directionAt(d + 1.0f)) - heading(r->directionAt(d))));
        for (float from = -3.0f; from < r->length(); from += 13.7f) {
            for (float span : {1.0f, 20.0f, 90.0f, 400.0f}) {
                const float h0 = heading(r->directionAt(from));
                float want = 0.0f;
                for (float s = 2.0f; s <= span; s += 0.1f) {
                    if (!r->closed() && from + s > r->length()) break;
                    want = std::max(want, turn(heading(r->directionAt(from + s)) - h0));
                }
                EXPECT_NEAR(r->turnAhead(from, span), want, perMetre + 1e-4f)
                    << "from " << from << ", span " << span;
            }
        }
    }
    EXPECT_LT(straight.turnAhead(100.0f, 90.0f), 1e-4f);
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

namespace {
// Straight 300 m heading +z, a right-hand quarter circle of `radius`, then 200 m heading +x.
Route straightBendStraight(float radius) {
    std::vector<glm::vec3> pts;
    for (float z = 0.0f; z < 300.0f; z += 2.0f) pts.emplace_back(0.0f, 0.0f, z);
    for (int i = 0; i <= 60; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) / 60.0f;
        pts.emplace_back(radius - radius * std::cos(a), 0.0f, 300.0f + radius * std::sin(a));
    }
    for (float x = 2.0f; x <= 200.0f; x += 2.0f) pts.emplace_back(radius + x, 0.0f, 300.0f + radius);
    return Route(pts, false);
}
// Flat 500 m heading +z with a 0.6 m bump (one cosine wave, 28 m long) starting at 300 m.
Route bumpAt300() {
    std::vector<glm::vec3> pts;
    for (float z = 0.0f; z <= 500.0f; z += 2.0f) {
        const float u = (z - 300.0f) / 28.0f;
        const float y = u > 0.0f && u < 1.0f ? 0.3f * (1.0f - std::cos(6.2831853f * u)) : 0.0f;
        pts.emplace_back(0.0f, y, z);
    }
    return Route(pts, false);
}
}  // namespace

TEST(RouteFollower, PlannedSpeedBrakesInTimeForBendsAndCrests) {
    RouteFollower f;
    f.settings.maxSpeed = 150.0f;
    f.settings.maxLateralAccel = 5.0f;
    f.settings.brakeDecel = 6.0f;
    const float bendKmh = vehicle::toKmh(std::sqrt(5.0f * 60.0f));  // ~62 km/h round a 60 m radius
    f.setRoute(straightBendStraight(60.0f));
    EXPECT_FLOAT_EQ(f.plannedSpeed(0.0f), 150.0f) << "the bend is beyond braking distance";
    EXPECT_NEAR(f.plannedSpeed(340.0f), bendKmh, 0.12f * bendKmh) << "in the bend";
    // 100 m before it: what braking at 6 m/s² brings down to the bend's speed.
    const float before = vehicle::toKmh(std::sqrt(std::pow(vehicle::toMps(bendKmh), 2.0f) + 2.0f * 6.0f * 100.0f));
    EXPECT_NEAR(f.plannedSpeed(200.0f), before, 0.1f * before);
    EXPECT_FLOAT_EQ(f.plannedSpeed(620.0f), 150.0f) << "after the bend, straight to the end";
    // The drive obeys the plan.
    f.drive({0, 0, 290}, {0, 0, 1}, 140.0f);
    EXPECT_LT(f.targetSpeed(), 100.0f);

    struct Crest {
        float crestAccel, minVertical;
        float lo, hi;  // km/h expected over the bump
    };
    // A 0.6 m bump over 28 m curves about 0.015 /m at its top: 8 m/s² allows ~83 km/h.
    for (const Crest& c :
         {Crest{0.0f, 0.0f, 149.0f, 150.0f}, Crest{8.0f, 0.0f, 70.0f, 95.0f}, Crest{8.0f, 110.0f, 109.0f, 111.0f}}) {
        f.settings.crestAccel = c.crestAccel;
        f.settings.minVerticalSpeed = c.minVertical;
        f.setRoute(bumpAt300());
        const float v = f.plannedSpeed(314.0f);
        EXPECT_GE(v, c.lo) << "crest limit " << c.crestAccel << ", floor " << c.minVertical;
        EXPECT_LE(v, c.hi) << "crest limit " << c.crestAccel << ", floor " << c.minVertical;
    }
}

TEST(RouteFollower, PlannedSpeedKeepsNoStaleStep) {
    // Worked out step by step from the route as the plan reads it: every 2 m, the heading change
    // over 10 m and the crest over 8 m. The plan keeps points between steps; the answer must be
    // the same to the bit wherever it starts, on a loop and on a hilly open road.
    RouteFollower f;
    f.settings.maxSpeed = 160.0f;
    f.settings.maxLateralAccel = 5.5f;
    f.settings.brakeDecel = 6.0f;
    f.settings.crestAccel = 12.0f;
    f.settings.sagAccel = 16.0f;
    f.settings.minVerticalSpeed = 90.0f;
    auto naive = [&f](float from) {
        const Route& r = f.route();
        const float vTop = vehicle::toMps(f.settings.maxSpeed), decel = f.settings.brakeDecel;
        float best = vTop;
        auto wrap = [](float a) {
            while (a > 3.14159265f) a -= 6.2831853f;
            while (a < -3.14159265f) a += 6.2831853f;
            return a;
        };
        for (float s = 0.0f; s <= vTop * vTop / (2.0f * decel) + 10.0f; s += 2.0f) {
            const float d = from + s;
            if (!r.closed() && d > r.length()) break;
            const glm::vec3 a = r.directionAt(d - 5.0f), b = r.directionAt(d + 5.0f);
            const float bend = std::abs(wrap(std::atan2(b.x, b.z) - std::atan2(a.x, a.z))) / 10.0f;
            float allowed = bend > 1e-4f ? std::sqrt(f.settings.maxLateralAccel / bend) : vTop;
            const float crest = (2.0f * r.pointAt(d).y - r.pointAt(d - 4.0f).y - r.pointAt(d + 4.0f).y) / 16.0f;
            const float limit = crest > 0.0f ? f.settings.crestAccel : f.settings.sagAccel;
            const float floor = vehicle::toMps(f.settings.minVerticalSpeed);
            if (std::abs(crest) > 1e-4f && allowed > floor)
                allowed = std::min(allowed, std::max(std::sqrt(limit / std::abs(crest)), floor));
            best = std::min(best, std::sqrt(allowed * allowed + 2.0f * decel * s));
        }
        return vehicle::toKmh(best);
    };
    for (Route r : {eightLoop(), bumpAt300(), straightBendStraight(40.0f)}) {
        f.setRoute(r);
        for (float from = -2.0f; from < r.length(); from += 13.7f)
            ASSERT_EQ(f.plannedSpeed(from), naive(from)) << "from " << from;
    }
}
