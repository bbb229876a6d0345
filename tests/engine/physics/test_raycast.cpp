// Ray casts report the nearest collider with its point, normal and distance.
#include "PhysicsTestContext.h"

#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

using namespace physicstest;

TEST(Raycast, HitsTheNearestColliderWithPointNormalAndDistance) {
    PhysicsTestContext ctx;
    ctx.staticBox("Far", {0, 0, 10}, {2, 2, 1});
    ctx.staticBox("Near", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(ctx.physics.raycast({0, 0, 0}, {0, 0, 2}, 100, hit));  // the direction need not be unit
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_FALSE(ctx.physics.raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit));  // too short

    const auto all = ctx.physics.raycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "Near");
    EXPECT_EQ(all[1].gameObject()->name(), "Far");
}

TEST(Raycast, LayerMaskTriggersAndTheCastersOwnBodyAreSkippedOnRequest) {
    PhysicsTestContext ctx;
    engine::GameObject& trigger = ctx.staticBox("Volume", {0, 0, 2}, {2, 2, 1});
    trigger.getComponent<BoxCollider>()->setTrigger(true);
    engine::GameObject& wall = ctx.staticBox("Wall", {0, 0, 5}, {2, 2, 1});
    wall.setLayer(3);
    ctx.staticBox("Back", {0, 0, 9}, {2, 2, 1});
    RigidBody& self = ctx.dynamicBox("Self", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f});
    self.setUseGravity(false);
    ctx.step();

    struct Case {
        RaycastOptions options;
        const char* expected;
    };
    const Case cases[] = {
        {{kAllLayers, QueryTriggers::Collide, nullptr}, "Self"},
        {{kAllLayers, QueryTriggers::Collide, &self}, "Volume"},
        {{kAllLayers, QueryTriggers::Ignore, &self}, "Wall"},
        {{kAllLayers & ~(1u << 3), QueryTriggers::Ignore, &self}, "Back"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(ctx.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, hit, c.options)) << c.expected;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
    }
}

TEST(Raycast, ARayStartingInsideABodyDoesNotHitThatBody) {
    PhysicsTestContext ctx;
    ctx.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& car = ctx.dynamicBox("Car", {0, 0.9f, 0}, {2, 1, 4});
    car.setUseGravity(false);
    ctx.step();
    RaycastHit hit;
    ASSERT_TRUE(ctx.physics.raycast(car.position(), {0, -1, 0}, 1.0f, hit));  // the monitor's ground test
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
}

TEST(Raycast, SeesBodiesWhereTheyAreAfterTheLastStep) {
    PhysicsTestContext ctx;
    RigidBody& ball = ctx.dynamicSphere("Ball", {0, 0, 0});
    ball.setUseGravity(false);
    ball.setVelocity({0, 0, 50});
    ctx.step(10);  // 10 m along z
    RaycastHit hit;
    ASSERT_TRUE(ctx.physics.raycast({0, 5, 10}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.rigidBody, &ball);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST(Raycast, HitsTriangleMeshesAndReportsTheTriangle) {
    PhysicsTestContext ctx;
    auto mesh = std::make_shared<MeshShapeData>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    engine::GameObject& road = ctx.world().createObject("Road");
    road.transform().setPosition({0, 1, 0});
    road.transform().setLocalScale({2, 1, 2});
    road.addComponent<MeshCollider>().setMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(ctx.physics.raycast({8, 5, 1}, {0, -1, 0}, 10, hit));  // scaled: 8 is on the road
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f);
    // A body lands on it.
    RigidBody& box = ctx.dynamicBox("Box", {0, 3, 0});
    ctx.simulate(2.0);
    EXPECT_NEAR(box.gameObject().transform().position().y, 1.5f, 0.05f);
}

TEST(Raycast, ABentMeshIsHitOnlyWhereItsTrianglesAreAndWhereverItIsMoved) {
    // An L of road, 40 m arms 4 m wide: its bounds hold a 36 m square it does not cover, where a
    // lower flat mesh lies; rays there reach the lower one, rays on the arms the L.
    PhysicsTestContext ctx;
    auto quad = [](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, MeshShapeData& m) {
        const auto n = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c, d});
        m.indices.insert(m.indices.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
    };
    auto bent = std::make_shared<MeshShapeData>();
    quad({0, 0, 0}, {4, 0, 0}, {4, 0, 40}, {0, 0, 40}, *bent);
    quad({4, 0, 36}, {40, 0, 36}, {40, 0, 40}, {4, 0, 40}, *bent);
    auto flat = std::make_shared<MeshShapeData>();
    quad({0, -1, 0}, {40, -1, 0}, {40, -1, 40}, {0, -1, 40}, *flat);
    engine::GameObject& road = ctx.world().createObject("Bent");
    road.addComponent<MeshCollider>().setMesh(bent);
    ctx.world().createObject("Flat").addComponent<MeshCollider>().setMesh(flat);
    auto hitAt = [&](float x, float z) -> std::string {
        RaycastHit hit;
        if (!ctx.physics.raycast({x, 5, z}, {0, -1, 0}, 10, hit)) return "none";
        return hit.gameObject()->name() + "@" + std::to_string(static_cast<int>(std::lround(hit.distance)));
    };
    struct Case {
        float x, z;
        const char* want;
    };
    for (const Case& c :
         {Case{2, 20, "Bent@5"}, Case{20, 38, "Bent@5"}, Case{20, 20, "Flat@6"}, Case{10, 5, "Flat@6"},
          Case{3.99f, 10, "Bent@5"}, Case{4.01f, 10, "Flat@6"}, Case{50, 20, "none"}, Case{1e20f, -1e20f, "none"}})
        EXPECT_EQ(hitAt(c.x, c.z), c.want) << c.x << ", " << c.z;
    // Moved 16 m along x, its first arm lies over the middle of the square.
    road.transform().setPosition({16, 0, 0});
    ctx.step();
    EXPECT_EQ(hitAt(18, 20), "Bent@5");
    EXPECT_EQ(hitAt(2, 20), "Flat@6");
}

TEST(Raycast, RoadsThatTakeTheSlotsOfRoadsGoneAreHitWhereTheyAreNotWhereTheOldOnesWere) {
    // Level after level, new road meshes reuse the ray index's slots of the old ones; a slot's
    // grid is the new mesh's, built afresh, and a road gone is never hit again.
    PhysicsTestContext ctx;
    auto strip = [](float x0) {
        auto m = std::make_shared<MeshShapeData>();
        m->vertices = {{x0, 0, -2}, {x0 + 4, 0, -2}, {x0 + 4, 0, 2}, {x0, 0, 2}};
        m->indices = {0, 2, 1, 0, 3, 2};
        return m;
    };
    auto hitAt = [&](float x) -> std::string {
        RaycastHit hit;
        if (!ctx.physics.raycast({x, 5, 0}, {0, -1, 0}, 10, hit)) return "none";
        return hit.gameObject()->name();
    };
    for (int level = 0; level < 4; ++level) {
        std::vector<engine::GameObject*> roads;
        for (int k = 0; k < 3; ++k) {
            const float x0 = 10.0f * static_cast<float>(level * 3 + k);
            engine::GameObject& road = ctx.world().createObject("Road" + std::to_string(level) + std::to_string(k));
            road.addComponent<MeshCollider>().setMesh(strip(x0));
            roads.push_back(&road);
        }
        ctx.step();
        for (int k = 0; k < 3; ++k) {
            const float x0 = 10.0f * static_cast<float>(level * 3 + k);
            EXPECT_EQ(hitAt(x0 + 2), "Road" + std::to_string(level) + std::to_string(k)) << "level " << level;
        }
        for (int k = 0; level > 0 && k < 3; ++k)
            EXPECT_EQ(hitAt(10.0f * static_cast<float>((level - 1) * 3 + k) + 2), "none") << "level " << level;
        for (engine::GameObject* road : roads) ctx.world().destroy(*road);
        ctx.step();
    }
}

TEST(Raycast, SwitchingOffOneColliderOfABodyLeavesTheOthersMappedRight) {
    PhysicsTestContext ctx;
    engine::GameObject& car = ctx.world().createObject("Car");
    RigidBody& body = car.addComponent<RigidBody>();
    body.setUseGravity(false);
    std::vector<BoxCollider*> parts;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& part = ctx.world().createObject("Part" + std::to_string(i), &car.transform());
        part.transform().setLocalPosition({3.0f * static_cast<float>(i), 0, 0});
        parts.push_back(&part.addComponent<BoxCollider>());
    }
    ctx.step();
    auto hitAt = [&](float x) -> std::string {
        RaycastHit hit;
        if (!ctx.physics.raycast({x, 5, 0}, {0, -1, 0}, 10, hit)) return "none";
        return hit.gameObject()->name();
    };
    parts[0]->setEnabled(false);  // the last child takes its place inside the compound
    EXPECT_EQ(hitAt(0), "none");
    EXPECT_EQ(hitAt(3), "Part1");
    EXPECT_EQ(hitAt(6), "Part2");
    ctx.step();  // rebuilt with the remaining two
    EXPECT_EQ(hitAt(0), "none");
    EXPECT_EQ(hitAt(6), "Part2");
    parts[0]->setEnabled(true);
    EXPECT_EQ(hitAt(0), "Part0");
    EXPECT_EQ(body.shapeColliders().size(), 3u);
}

TEST(Raycast, ObjectsThatJoinOrLeaveBetweenRaysAreSeenAsTheyAreNow) {
    // Ray casts keep a list of what they test; each change must reach the next ray, and nothing
    // that left may be tried again (it would be freed memory).
    PhysicsTestContext ctx;
    ctx.staticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto below = [&](float x) -> std::string {
        RaycastHit hit;
        if (!ctx.physics.raycast({x, 10, 0}, {0, -1, 0}, 20, hit)) return "none";
        return hit.gameObject()->name();
    };
    EXPECT_EQ(below(0), "Floor");
    engine::GameObject& crate = ctx.staticBox("Crate", {0, 1, 0}, {1, 1, 1});
    EXPECT_EQ(below(0), "Crate");  // joined after the last ray, before any step
    crate.setActive(false);
    EXPECT_EQ(below(0), "Floor");
    crate.setActive(true);
    EXPECT_EQ(below(0), "Crate");
    RigidBody& ball = ctx.dynamicSphere("Ball", {5, 2, 0});
    ball.setUseGravity(false);
    EXPECT_EQ(below(5), "Ball");
    ctx.world().destroy(ball.gameObject());
    ctx.world().destroy(crate);
    ctx.step();
    EXPECT_EQ(below(5), "Floor");
    EXPECT_EQ(below(0), "Floor");
}

TEST(Raycast, AStaticColliderFollowsWhateverMovesItsParents) {
    // Static colliders are looked at again only when something on their way to the root changed.
    PhysicsTestContext ctx;
    engine::GameObject& group = ctx.world().createObject("Group");
    engine::GameObject& holder = ctx.world().createObject("Holder", &group.transform());
    engine::GameObject& sign = ctx.world().createObject("Sign", &holder.transform());
    sign.addComponent<BoxCollider>().setSize({1, 1, 1});
    auto below = [&](float x, float z) {
        RaycastHit hit;
        return ctx.physics.raycast({x, 10, z}, {0, -1, 0}, 20, hit) && hit.gameObject() == &sign;
    };
    ctx.step();
    EXPECT_TRUE(below(0, 0));
    group.transform().setPosition({5, 0, 0});  // the grandparent
    ctx.step();
    EXPECT_FALSE(below(0, 0));
    EXPECT_TRUE(below(5, 0));
    holder.transform().setLocalRotation(engine::Transform::fromEuler({0, 90, 0}));
    sign.transform().setLocalPosition({0, 0, 3});  // turned a quarter: 3 m along +x
    ctx.step();
    EXPECT_TRUE(below(8, 0));
    ctx.step(3);  // nothing moves: it stays
    EXPECT_TRUE(below(8, 0));
}

TEST(Raycast, RaysOverABankedWavyRoadFindWhatBulletsOwnRayTestFinds) {
    // A wavy, banked road of long thin triangles with a kerb wall along one side, turned,
    // scaled and placed far from the origin: the mesh's ray index must hit exactly where Bullet's
    // own ray test of the mesh does, by each triangle's edges and at the road's ends too.
    PhysicsTestContext ctx;
    auto road = std::make_shared<MeshShapeData>();
    constexpr int kRows = 60;
    for (int i = 0; i <= kRows; ++i) {
        const float z = 3.0f * static_cast<float>(i);
        const float wave = 0.4f * std::sin(z * 0.21f);
        road->vertices.push_back({-5.0f, wave - 0.3f, z});  // banked: the left edge lower
        road->vertices.push_back({5.0f, wave + 0.3f, z});
        road->vertices.push_back({5.0f, wave + 1.3f, z});  // kerb top
    }
    for (int i = 0; i < kRows; ++i) {
        const auto a = static_cast<std::uint32_t>(3 * i), b = a + 3;
        road->indices.insert(road->indices.end(), {a, b, a + 1, a + 1, b, b + 1});              // deck
        road->indices.insert(road->indices.end(), {a + 1, b + 1, a + 2, a + 2, b + 1, b + 2});  // kerb
    }
    engine::GameObject& deck = ctx.world().createObject("Road");
    deck.transform().setPosition({1500.0f, 20.0f, -800.0f});
    deck.transform().setRotation(glm::angleAxis(glm::radians(33.0f), glm::vec3(0, 1, 0)) *
                                 glm::angleAxis(glm::radians(4.0f), glm::vec3(1, 0, 0)));
    deck.transform().setLocalScale({1.2f, 1.0f, 1.1f});
    deck.addComponent<MeshCollider>().setMesh(road);
    ctx.step();

    const engine::Transform& t = deck.transform();
    btCollisionWorld& bullet = ctx.physics.native();
    int hits = 0, rays = 0;
    for (int i = 0; i < 70; ++i)
        for (int j = 0; j < 26; ++j) {
            // Over the deck and a little beyond its sides and ends; some rays slant like a
            // rolling car's wheel rays, every fourth one heads sideways into the kerb.
            const glm::vec3 local(-6.5f + 0.5f * static_cast<float>(j), 2.5f,
                                  -6.0f + 3.0f * static_cast<float>(i) * 0.95f);
            const glm::vec3 origin = t.transformPoint(local);
            glm::vec3 dir = t.rotation() * glm::vec3(0.05f * std::sin(static_cast<float>(i * j)), -1.0f,
                                                     0.08f * std::cos(static_cast<float>(i + j)));
            if ((i + j) % 4 == 0) dir = t.rotation() * glm::vec3(1.0f, -0.35f, 0.1f);
            const float length = 6.0f;
            RaycastHit ours;
            const bool hitOurs = ctx.physics.raycast(origin, dir, length, ours);
            const btVector3 from(origin.x, origin.y, origin.z);
            const glm::vec3 end = origin + glm::normalize(dir) * length;
            const btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback theirs(from, to);
            bullet.rayTest(from, to, theirs);
            ++rays;
            ASSERT_EQ(hitOurs, theirs.hasHit()) << "ray " << i << ", " << j;
            if (!hitOurs) continue;
            ++hits;
            EXPECT_NEAR(ours.distance, theirs.m_closestHitFraction * length, 1e-4f) << "ray " << i << ", " << j;
        }
    // The grid did what it is for: most rays land, some miss past the sides and ends.
    EXPECT_GT(hits, rays / 2);
    EXPECT_LT(hits, rays);
}

TEST(Raycast, RaysCastTogetherAnswerEachAsAlone) {
    // A road, boxes on it and beside it, a body the rays must pass through (the caster's own),
    // and groups of four short rays like a car's wheels, some of them slanted, reaching over
    // edges, starting inside a box, or refused (no direction): each ray of a group must find
    // exactly what it finds cast on its own.
    PhysicsTestContext ctx;
    auto road = std::make_shared<MeshShapeData>();
    for (int i = 0; i <= 40; ++i) {
        const float z = 2.0f * static_cast<float>(i);
        road->vertices.push_back({-4.0f, 0.2f * std::sin(z * 0.3f), z});
        road->vertices.push_back({4.0f, 0.2f * std::sin(z * 0.3f) + 0.2f, z});
    }
    for (int i = 0; i < 40; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i), b = a + 2;
        road->indices.insert(road->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    ctx.world().createObject("Road").addComponent<MeshCollider>().setMesh(road);
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i);
        ctx.staticBox("Block", {-3.0f + 1.3f * f, 0.5f, 6.0f + 11.0f * f}, {1.0f, 1.0f + 0.3f * f, 1.5f});
    }
    RigidBody& own = ctx.dynamicBox("Own", {0, 1.2f, 30.0f}, {1.8f, 0.5f, 4.0f}, 1000.0f);
    ctx.dynamicBox("Other", {2.5f, 1.0f, 45.0f}, {1.5f, 0.8f, 3.0f}, 800.0f);
    ctx.step();
    RaycastOptions opts;
    opts.ignoreBody = &own;
    unsigned seed = 5u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int hits = 0;
    for (int g = 0; g < 400; ++g) {
        const glm::vec3 centre(next() * 12.0f - 6.0f, 0.6f + 0.6f * next(), next() * 84.0f - 2.0f);
        std::vector<Ray> rays;
        for (int w = 0; w < 4; ++w) {
            const glm::vec3 at = centre + glm::vec3(w % 2 ? 0.8f : -0.8f, 0.0f, w < 2 ? 1.3f : -1.3f);
            rays.push_back({at, glm::vec3(0.2f * (next() - 0.5f), -1.0f, 0.2f * (next() - 0.5f)), 0.6f + next()});
        }
        if (g % 17 == 0) rays[1].direction = glm::vec3(0.0f);  // refused
        std::vector<RaycastHit> together(rays.size());
        ctx.physics.raycastEach(rays, together, opts);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            RaycastHit alone;
            const bool hit = ctx.physics.raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, alone, opts);
            ASSERT_EQ(together[i].collider != nullptr, hit) << "group " << g << ", ray " << i;
            if (!hit) continue;
            ++hits;
            EXPECT_EQ(together[i].collider, alone.collider) << "group " << g << ", ray " << i;
            EXPECT_EQ(together[i].distance, alone.distance) << "group " << g << ", ray " << i;
            EXPECT_EQ(together[i].normal, alone.normal) << "group " << g << ", ray " << i;
            EXPECT_EQ(together[i].triangleIndex, alone.triangleIndex) << "group " << g << ", ray " << i;
        }
    }
    EXPECT_GT(hits, 600);  // about half the rays reach something
}
