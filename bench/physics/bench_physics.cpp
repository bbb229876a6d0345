// One physics step of a chained level as the game builds it (bench/level's BM_ChainedDriving
// counts the same): two cars, each one box collider on a 1400 kg body with its centre of mass
// low, casting four wheel rays for its sprung suspension (the player's car one more for the
// ground), joined by a chain of 4 capsule links with 5 character joints (the last link hangs on
// both its neighbours), 10 solver passes, on a road of 11 triangle-mesh strips of 1,440
// triangles over a ground box, with a few walls. The cars roll at 90 km/h. Run through our
// layer (PhysicsWorld with components) and through bare Bullet with the same bodies;
// ratio_to_bare is the layer's time over the bare case's.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtx/quaternion.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine::physics;

namespace {

// Fifty steps a second; at kSpeed a car covers 0.5 m per step. The drag conversions in BareScene
// are worked out for this step length, so both scenes have to be stepped with it.
constexpr float kDt = 0.02f;
constexpr int kIterations = 10;  // the kit's chain asks for at least this many
// Worn by the cars and the links alike. LayerScene sets it as the object's layer, BareScene as
// Bullet's user index, which LayerFilter reads.
constexpr int kVehicleLayer = 8;
constexpr float kSpeed = 25.0f;  // m/s along +z

// ---- the level and the vehicles, as numbers both cases share ----

// A car of 1.9 x 1.3 x 4.4 m laid out as the kit does (VehicleLayout): collider, centre of mass,
// wheel mounts, the reach of a wheel ray, hooks at door-handle height.
constexpr float kCarMass = 1400.0f;
// In the car's own frame, whose origin lies at ground level: the box spans y 0.186 to 1.3, and the
// centre of mass sits 0.325 m below the box's centre.
const glm::vec3 kBoxSize(1.9f, 1.114f, 4.4f), kBoxCentre(0.0f, 0.743f, 0.0f), kCom(0.0f, 0.418f, 0.0f);
// A ray starts at a mount 0.539 m up and reaches 0.638 m, so on level ground at y = 0 a car starts
// with its springs already pressed in by 0.099 m.
constexpr float kWheelRadius = 0.338f, kTravel = 0.3f, kReach = kTravel + kWheelRadius;
const std::array<glm::vec3, 4> kMounts = {glm::vec3(-0.817f, 0.539f, 1.364f), glm::vec3(0.817f, 0.539f, 1.364f),
                                          glm::vec3(-0.817f, 0.539f, -1.364f), glm::vec3(0.817f, 0.539f, -1.364f)};
// Springs at 1.6 Hz with 0.45 of critical damping, per wheel's share of the mass.
constexpr float kWheelMass = kCarMass / 4.0f;
// k = m(2πf)², about 35,400 N/m. At the starting compression of 0.099 m that is some 3,500 N per
// wheel, close to the weight of its 350 kg share, so the cars begin near their ride height.
const float kSpringK = kWheelMass * std::pow(6.2831853f * 1.6f, 2.0f);
// Critical damping is 2·sqrt(k·m); 0.45 of it comes to about 3,170 N per m/s.
const float kSpringC = 2.0f * 0.45f * std::sqrt(kSpringK * kWheelMass);
// Measured from the car's origin: the ray starts 0.5 m above it and ends 1 m below it.
constexpr float kGroundRayLift = 0.5f, kGroundRayLength = 1.5f;  // the player's own ground check

float carX(int i) { return i == 0 ? -3.0f : 3.0f; }
glm::vec3 hook(int i) { return {i == 0 ? 0.95f : -0.95f, 0.91f, 0.0f}; }  // towards the other car

// The chain as ChainSettings ships it.
constexpr int kLinks = 4;
constexpr float kLinkRadius = 0.06f, kLinkMass = 4.0f, kLinkDrag = 0.35f, kLinkAngularDrag = 0.6f;
constexpr float kLinkFriction = 0.6f;  // a collider's default
// Limits in degrees, force in newtons. The break torque is set so high that in practice only the
// force can break a joint. BareScene has no breaking at all and uses just the two angles.
constexpr float kSwing = 70.0f, kTwist = 45.0f, kBreakForce = 10000.0f, kBreakTorque = 1.0e9f;

// Joint points on the sagging curve between the hooks (length 1.15 x the span), equally spaced.
std::vector<glm::vec3> chainPoints() {
    // World positions, valid because both cars start unrotated at y = z = 0. The hooks lie at x =
    // -2.05 and 2.05, so the span is 4.1 m, the length 4.715 m and a segment about 1.18 m.
    const glm::vec3 a = glm::vec3(carX(0), 0, 0) + hook(0), b = glm::vec3(carX(1), 0, 0) + hook(1);
    const float span = glm::distance(a, b), length = span * 1.15f, seg = length / kLinks;
    // Turns round the shallow parabola's length, span + 8·sag²/(3·span), to get the sag:
    // sqrt(0.615 · 3 · 4.1 / 8), about 0.97 m. It holds only while the length is at least the
    // span.
    const float sag = std::sqrt((length - span) * 3.0f * span / 8.0f);
    std::vector<glm::vec3> fine;
    for (int i = 0; i <= 400; ++i) {
        const float t = static_cast<float>(i) / 400.0f;
        // The drop 4·sag·t(1-t) is zero at both hooks and equals sag halfway, at t = 0.5.
        fine.push_back(glm::mix(a, b, t) - glm::vec3(0.0f, 4.0f * sag * t * (1.0f - t), 0.0f));
    }
    std::vector<glm::vec3> points{a};
    float acc = 0.0f;
    // Walks the fine curve and drops a point at each multiple of seg, overshooting by less than
    // one fine step. It stops at kLinks points, the first hook included, which leaves room for the
    // far hook.
    for (std::size_t i = 1; i < fine.size() && static_cast<int>(points.size()) < kLinks; ++i) {
        acc += glm::distance(fine[i - 1], fine[i]);
        if (acc >= seg * static_cast<float>(points.size())) points.push_back(fine[i]);
    }
    // The far hook is added exactly, not taken from the walk, so the chain ends on the car. This
    // makes kLinks + 1 points; the last segment takes up whatever length the approximation left
    // over, which is why callers measure each segment themselves.
    points.push_back(b);
    return points;
}

// A road strip 13 m wide and 160 m long along z, gently rolling: 20 x 36 quads.
constexpr int kStrips = 11;
constexpr float kRoadFriction = 0.8f;
std::shared_ptr<MeshShapeData> roadStrip(int k) {
    auto m = std::make_shared<MeshShapeData>();
    constexpr int across = 20, along = 36;
    // Eleven strips end to end cover z from -880 to 880; strip 5, from -80 to 80, holds the cars'
    // start at z = 0.
    const float z0 = -880.0f + 160.0f * static_cast<float>(k);
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= across; ++i) {
            const float z = z0 + 160.0f * static_cast<float>(j) / along;
            // The height depends on the world z, not on the place within the strip, so
            // neighbouring strips share the same edge heights and meet without a step.
            m->vertices.emplace_back(-6.5f + 13.0f * static_cast<float>(i) / across, 0.3f * std::sin(z * 0.02f), z);
        }
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            // Vertices are stored row by row, across + 1 = 21 to a row. Quad 0 becomes triangles
            // (0, 21, 1) and (1, 21, 22), both wound so that their normals point up.
            const auto v = static_cast<std::uint32_t>(j * (across + 1) + i);
            m->indices.insert(m->indices.end(), {v, v + across + 1, v + 1, v + 1, v + across + 1, v + across + 2});
        }
    return m;
}
struct Wall {
    // Centre and full extents; Bullet's box shape wants half of the size.
    glm::vec3 at, size;
};
// The first entry is the ground: its top lies at y = -6, well under the road's lowest point of
// -0.3. The other six stand at least 21 m to the side, clear of the 13 m wide road.
const std::array<Wall, 7> kWalls = {Wall{{0, -8.0f, 0}, {2400, 4, 2500}}, Wall{{40, 1, 30}, {16, 8, 3}},
                                    Wall{{-30, 1, 90}, {6, 5, 2}},        Wall{{25, 1, -60}, {8, 3, 2}},
                                    Wall{{25, 1, -200}, {8, 3, 2}},       Wall{{-45, 1, 300}, {16, 8, 30}},
                                    Wall{{60, 1, 500}, {2.8f, 3.2f, 12}}};

// What a wheel's spring pushes with: stiffness on compression, damping on the hub's speed.
float springForce(float distance, float upSpeed) {
    // A hit at 0.539 m gives 0.099 m of compression. The clamp tops out at the full travel once
    // the ground is nearer than the wheel's radius, which caps the stiffness part at about 10,600
    // N.
    const float compression = std::clamp(kReach - distance, 0.0f, kTravel);
    // The floor of zero keeps the damper from pulling a car down: at 0.099 m of compression the
    // force is gone once the mount rises faster than about 1.1 m/s.
    return std::max(0.0f, kSpringK * compression - kSpringC * upSpeed);
}

// ---- through our layer ----
struct LayerScene {
    // Has to be declared before physics, whose initialiser adds the subsystem to this engine.
    engine::Engine engine{std::make_unique<engine::VirtualClock>(), engine::Engine::Config{kDt, 0.0}};
    PhysicsWorld& physics = engine.addSubsystem<PhysicsWorld>();
    // Plain pointers to components that live on the world's objects; the scene does not own them.
    std::vector<RigidBody*> cars, links;

    LayerScene() {
        engine::World& w = engine.world();
        engine::GameObject& level = w.createObject("Level");
        for (int k = 0; k < kStrips; ++k) {
            auto& road = w.createObject("Road", &level.transform()).addComponent<MeshCollider>();
            road.setMesh(roadStrip(k));
            road.setFriction(kRoadFriction);
        }
        for (const Wall& wall : kWalls) {
            engine::GameObject& o = w.createObject("Wall", &level.transform());
            o.transform().setPosition(wall.at);
            o.addComponent<BoxCollider>().setSize(wall.size);
        }
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& car = w.createObject("Car");
            car.transform().setPosition({carX(i), 0.0f, 0.0f});
            car.setLayer(kVehicleLayer);
            auto& box = car.addComponent<BoxCollider>();
            box.setSize(kBoxSize);
            box.setCenter(kBoxCentre);
            box.setFriction(0.3f);
            RigidBody& b = car.addComponent<RigidBody>();
            b.setMass(kCarMass);
            b.setAngularDrag(0.1f);
            // Set explicitly, below the box's centre. BareScene gets the same offset by shifting
            // the box inside a compound.
            b.setCenterOfMass(kCom);
            // A body that fell asleep would drop out of the step and make it look cheaper;
            // BareScene does the same with DISABLE_DEACTIVATION.
            b.setSleepEnabled(false);
            cars.push_back(&b);
        }
        const std::vector<glm::vec3> points = chainPoints();
        // Each link is joined to the body before it, so the chain starts at car 0 and is carried
        // on through this pointer.
        RigidBody* previous = cars[0];
        for (int k = 0; k < kLinks; ++k) {
            const glm::vec3 p0 = points[static_cast<std::size_t>(k)], p1 = points[static_cast<std::size_t>(k) + 1];
            // The straight distance between two points, a little less than the arc between them.
            // Capsule length and anchors both use it, so neighbouring links meet exactly at the
            // shared point.
            const float seg = glm::distance(p0, p1);
            engine::GameObject& link = w.createObject("Link");
            link.setLayer(kVehicleLayer);
            link.transform().setPosition((p0 + p1) * 0.5f);
            // Turns the link's local z along its segment; the capsule's axis, the anchors and the
            // twist axis below all rely on that.
            link.transform().setRotation(glm::rotation(glm::vec3(0, 0, 1), (p1 - p0) / seg));
            RigidBody& b = link.addComponent<RigidBody>();
            b.setMass(kLinkMass);
            b.setDrag(kLinkDrag);
            b.setAngularDrag(kLinkAngularDrag);
            b.setSleepEnabled(false);
            auto& capsule = link.addComponent<CapsuleCollider>();
            capsule.setDirection(CapsuleCollider::Axis::Z);
            capsule.setRadius(kLinkRadius);
            capsule.setHeight(seg);
            // Puts a joint at one end of the link: end is -1 for the start (p0) and 1 for the far
            // end (p1), half a segment from the link's centre.
            auto joinTo = [&](RigidBody* other, float end) {
                auto& j = link.addComponent<CharacterJoint>();
                j.setConnectedBody(other);
                j.setAnchor({0.0f, 0.0f, end * seg * 0.5f});
                // Twist is measured about the link's own length, swing about the axes across it.
                j.setAxis({0.0f, 0.0f, 1.0f});
                j.setSwingAxis({0.0f, 1.0f, 0.0f});
                j.setTwistLimits(-kTwist, kTwist);
                j.setSwingLimits(kSwing, kSwing);
                j.setBreakForce(kBreakForce);
                j.setBreakTorque(kBreakTorque);
            };
            joinTo(previous, -1.0f);
            // The last link gets a second joint, to the other car: four links, five joints.
            if (k == kLinks - 1) joinTo(cars[1], 1.0f);
            previous = &b;
            links.push_back(&b);
        }
        // Links touch end to end, and the outer ones touch the cars' sides at the hooks. Contacts
        // there would work against the joints holding them together.
        physics.ignoreLayerCollision(kVehicleLayer, kVehicleLayer);
        physics.setSolverIterations(kIterations);
        engine.frame();
        physics.flush();
        // Cars and links get the same speed, so the chain is not jerked tight by the cars pulling
        // away from it.
        for (RigidBody* b : cars) b->setVelocity({0, 0, kSpeed});
        for (RigidBody* b : links) b->setVelocity({0, 0, kSpeed});
    }

    double carHeight() const { return cars[0]->position().y; }
    int jointsHeld() { return physics.native().getNumConstraints(); }

    // Applies the suspension forces from the state the last step left, then advances the physics
    // by one step. BareScene::step casts the same rays in the same order; a change to one belongs
    // in the other too, or the ratio loses its meaning.
    void step() {
        for (std::size_t c = 0; c < cars.size(); ++c) {
            RigidBody* car = cars[c];
            const glm::vec3 pos = car->position();
            const glm::quat rot = car->rotation();
            const glm::vec3 up = rot * glm::vec3(0, 1, 0);
            // The car itself is left out because its mounts lie inside its own box. All other
            // bodies, the links and the other car included, can still be hit.
            const RaycastOptions options{kAllLayers, QueryTriggers::Ignore, car};
            for (const glm::vec3& m : kMounts) {
                const glm::vec3 mount = pos + rot * m;
                RaycastHit hit;
                // Cast along the car's own down direction, so a tilted car pushes along its tilted
                // axis. A miss means the wheel hangs free and gives no force.
                if (physics.raycast(mount, -up, kReach, hit, options)) {
                    // The velocity at the mount includes the car's rotation, so pitch and roll are
                    // damped as well as heave.
                    const float f = springForce(hit.distance, glm::dot(car->pointVelocity(mount), up));
                    car->addForceAtPosition(up * f, mount);
                }
            }
            // Nothing reads this hit; the ray is cast for its cost alone.
            if (c == 0) {
                RaycastHit hit;
                physics.raycast(pos + up * kGroundRayLift, -up, kGroundRayLength, hit, options);
            }
        }
        physics.fixedStep(kDt);
    }
};

// ---- bare Bullet ----
struct SkipBody : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    SkipBody(const btVector3& a, const btVector3& b, const btCollisionObject* s)
        : ClosestRayResultCallback(a, b), self(s) {}
    // Replaces Bullet's group and mask test, so every body but the car itself is a candidate, as
    // with kAllLayers in the other scene.
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
};

struct LayerFilter : btOverlapFilterCallback {
    // Once installed, this decides about pairs in place of Bullet's group and mask test, so it
    // must also reject pairs of static objects, such as adjoining road strips. Road and walls keep
    // the default user index and never match kVehicleLayer.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
        return !(oa->getUserIndex() == kVehicleLayer && ob->getUserIndex() == kVehicleLayer);
    }
};

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// Bullet takes w last, while glm's own constructor takes it first; going by member name avoids
// mixing them up.
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    std::vector<std::shared_ptr<MeshShapeData>> meshes;
    // Bullet reads these arrays in place through raw pointers. When the outer vector grows, the
    // inner vectors are moved and their data stays where it is, so the pointers handed out earlier
    // hold.
    std::vector<std::vector<int>> indices;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> triangles;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btJointFeedback>> feedback;
    std::vector<btRigidBody*> cars;

    // Adds a dynamic body whose frame sits at its centre of mass, as Bullet requires. Without a
    // given inertia the shape works out its own, which is right only when the shape is centred on
    // that point.
    btRigidBody* body(btCollisionShape* shape, float mass, const btTransform& at, int layer,
                      const btVector3* given = nullptr) {
        btVector3 inertia(0, 0, 0);
        if (given) inertia = *given;
        else if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at;
        auto b = std::make_unique<btRigidBody>(info);
        // Set before the body enters the world, since LayerFilter reads it as soon as pairs are
        // formed.
        b->setUserIndex(layer);
        btRigidBody* raw = b.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(b));
        return raw;
    }
    void fixed(btCollisionShape* shape, const btTransform& at, float friction) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(at);
        o->setFriction(friction);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }

    BareScene() {
        // Installed before the first object is added, so no pair is formed without it.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bounding boxes are refreshed for active objects only; the road and walls never move and
        // need no update.
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = kIterations;
        for (int k = 0; k < kStrips; ++k) {
            meshes.push_back(roadStrip(k));
            const MeshShapeData& m = *meshes.back();
            indices.emplace_back(m.indices.begin(), m.indices.end());
            triangles.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m.indices.size() / 3), indices.back().data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(m.vertices.size()), const_cast<float*>(&m.vertices[0].x),
                3 * static_cast<int>(sizeof(float))));
            // Building the triangle tree is done here, in the constructor, and so stays outside
            // the timed steps.
            shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(triangles.back().get(), true));
            // The vertices already carry world coordinates, hence the identity transform.
            fixed(shapes.back().get(), btTransform::getIdentity(), kRoadFriction);
        }
        for (const Wall& wall : kWalls) {
            shapes.push_back(std::make_unique<btBoxShape>(bt(wall.size * 0.5f)));
            fixed(shapes.back().get(), btTransform(btQuaternion::getIdentity(), bt(wall.at)), 0.6f);
        }
        for (int i = 0; i < 2; ++i) {
            // The box sits off the centre of mass: a compound with the box moved by it.
            auto compound = std::make_unique<btCompoundShape>();
            shapes.push_back(std::make_unique<btBoxShape>(bt(kBoxSize * 0.5f)));
            // (0, 0.325, 0): the box's centre as seen from the centre of mass.
            const btVector3 d = bt(kBoxCentre - kCom);
            // The box is fetched with shapes.back(), as is its inertia below, so the compound may
            // join the list only after both.
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), d), shapes.back().get());
            // The box's own inertia and its offset's (parallel axes), as the layer works it out.
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(kCarMass, inertia);
            // Adds 1400 · 0.325², about 148 kg·m², about x and z, and nothing about y, along which
            // the box was shifted.
            inertia += kCarMass * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                            d.x() * d.x() + d.y() * d.y());
            btCompoundShape* c = compound.get();
            shapes.push_back(std::move(compound));
            btRigidBody* car =
                body(c, kCarMass, btTransform(btQuaternion::getIdentity(), btVector3(carX(i), 0, 0) + bt(kCom)),
                     kVehicleLayer, &inertia);
            car->setFriction(0.3f);
            // Bullet scales velocity by (1 - damping)^dt each step. Solving for a factor of 1 -
            // drag · dt gives this formula: a drag of 0.1 becomes 1 - 0.998^50, about 0.095.
            car->setDamping(0.0f, 1.0f - std::pow(1.0f - 0.1f * kDt, 1.0f / kDt));
            car->setActivationState(DISABLE_DEACTIVATION);
            car->setLinearVelocity(btVector3(0, 0, kSpeed));
            cars.push_back(car);
        }
        auto join = [&](btRigidBody& link, btRigidBody& other, const btTransform& jointWorld) {
            // The joint frame comes in world space and is stored relative to each body, so both
            // bodies must already stand at their starting poses.
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                link, other, link.getWorldTransform().inverse() * jointWorld,
                other.getWorldTransform().inverse() * jointWorld, RO_XYZ);
            // Equal limits of zero lock all three directions, leaving a ball joint with limited
            // angles.
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            const float k = 3.14159265f / 180.0f;
            // x is the twist, y and z the swing. With the RO_XYZ order the middle angle is only
            // well defined within 90 degrees either way, which 70 respects.
            c->setAngularLowerLimit(btVector3(-kTwist * k, -kSwing * k, -kSwing * k));
            c->setAngularUpperLimit(btVector3(kTwist * k, kSwing * k, kSwing * k));
            feedback.push_back(std::make_unique<btJointFeedback>());
            // Makes the solver write out the forces each joint applied. No joint is ever removed
            // here, so jointsHeld stays at 5.
            c->enableFeedback(true);
            c->setJointFeedback(feedback.back().get());
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        };
        const std::vector<glm::vec3> points = chainPoints();
        btRigidBody* previous = cars[0];
        // The same conversion as for the cars: 0.35 becomes about 0.30, and the angular 0.6 about
        // 0.45.
        const float linear = 1.0f - std::pow(1.0f - kLinkDrag * kDt, 1.0f / kDt);
        const float angular = 1.0f - std::pow(1.0f - kLinkAngularDrag * kDt, 1.0f / kDt);
        for (int k = 0; k < kLinks; ++k) {
            const glm::vec3 p0 = points[static_cast<std::size_t>(k)], p1 = points[static_cast<std::size_t>(k) + 1];
            const float seg = glm::distance(p0, p1);
            const glm::quat rot = glm::rotation(glm::vec3(0, 0, 1), (p1 - p0) / seg);
            // Bullet's capsule height leaves out the round caps, so two radii come off: a 1.17 m
            // segment has a 1.05 m cylinder.
            shapes.push_back(std::make_unique<btCapsuleShapeZ>(kLinkRadius, seg - 2.0f * kLinkRadius));
            btRigidBody* l =
                body(shapes.back().get(), kLinkMass, btTransform(bt(rot), bt((p0 + p1) * 0.5f)), kVehicleLayer);
            l->setDamping(linear, angular);
            l->setFriction(kLinkFriction);
            l->setActivationState(DISABLE_DEACTIVATION);
            l->setLinearVelocity(btVector3(0, 0, kSpeed));
            // The joint's frame: x along the link, y up its swing axis.
            const glm::mat3 basis =
                glm::mat3_cast(rot) * glm::mat3(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0));
            // glm stores columns while btMatrix3x3 takes its values row by row, so the indices are
            // read crosswise.
            const btMatrix3x3 b(basis[0].x, basis[1].x, basis[2].x, basis[0].y, basis[1].y, basis[2].y, basis[0].z,
                                basis[1].z, basis[2].z);
            join(*l, *previous, btTransform(b, bt(p0)));
            if (k == kLinks - 1) join(*l, *cars[1], btTransform(b, bt(p1)));
            previous = l;
        }
    }

    int jointsHeld() { return world.getNumConstraints(); }
    double carHeight() const {
        return (cars[0]->getWorldTransform() * bt(-kCom)).y();  // the object's origin, as the layer reports
    }

    void step() {
        for (std::size_t c = 0; c < cars.size(); ++c) {
            btRigidBody* car = cars[c];
            // Moves back from the centre of mass to the car's origin, because the mounts are given
            // from there.
            const btTransform t = car->getWorldTransform() * btTransform(btQuaternion::getIdentity(), bt(-kCom));
            const btVector3 up = t.getBasis() * btVector3(0, 1, 0);
            for (const glm::vec3& m : kMounts) {
                const btVector3 from = t * bt(m);
                const btVector3 to = from - up * kReach;
                SkipBody cb(from, to, car);
                world.rayTest(from, to, cb);
                if (cb.hasHit()) {
                    // Both the velocity query and applyForce expect the point as an offset from
                    // the centre of mass in world axes.
                    const btVector3 rel = from - car->getCenterOfMassPosition();
                    const float f =
                        springForce(kReach * cb.m_closestHitFraction, car->getVelocityInLocalPoint(rel).dot(up));
                    car->applyForce(up * f, rel);
                }
            }
            if (c == 0) {
                const btVector3 from = t.getOrigin() + up * kGroundRayLift;
                SkipBody cb(from, from - up * kGroundRayLength, car);
                world.rayTest(from, from - up * kGroundRayLength, cb);
            }
        }
        for (auto& f : feedback) *f = btJointFeedback();
        // With zero substeps Bullet takes a single step of exactly kDt, without accumulating or
        // interpolating time. It clears the applied forces afterwards, so step() has to apply them
        // anew each time.
        world.stepSimulation(kDt, 0, kDt);
        world.updateAabbs();  // our layer keeps ray queries current after each step as well
    }
};

constexpr int kWarmSteps = 25;
// Two seconds of motion after half a second of warm-up. From z = 0 the cars roll about 62 m in
// all, staying on the middle road strip.
constexpr int kTimedSteps = 100;
// Carries the bare result over to BM_LayerStep. Each call of BM_BareBulletStep overwrites it, so
// the last run counts.
double bareNanosPerStep = 0.0;

// Each iteration times kTimedSteps steps of a fresh scene, so both cases simulate the same motion
// (a chain settling between two rolling cars on their suspension) rather than wherever a long run
// drifts.
template <class Scene>
double timeSteps(benchmark::State& state) {
    // Kept with its own clock around the stepping loop alone, so the cost of pausing and resuming
    // the timer stays out of ns_per_step.
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        for (int i = 0; i < kWarmSteps; ++i) scene->step();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedSteps; ++i) scene->step();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        state.counters["car_height"] = scene->carHeight();  // both cases should ride alike
        state.counters["joints"] = scene->jointsHeld();     // and the chain hold
        // Torn down while the timer is paused, so destruction is not measured either.
        scene.reset();
        state.ResumeTiming();
    }
    const double perStep = total / (static_cast<double>(state.iterations()) * kTimedSteps);
    state.counters["ns_per_step"] = perStep;
    return perStep;
}

void BM_BareBulletStep(benchmark::State& state) { bareNanosPerStep = timeSteps<BareScene>(state); }

void BM_LayerStep(benchmark::State& state) {
    const double perStep = timeSteps<LayerScene>(state);
    // Still zero when the bare case has not run, for instance when a filter leaves it out; then no
    // ratio is reported.
    if (bareNanosPerStep > 0) state.counters["ratio_to_bare"] = perStep / bareNanosPerStep;
}

}  // namespace

// Registered first because benchmarks run in registration order by default and the layer's ratio
// needs this result.
BENCHMARK(BM_BareBulletStep)->MinTime(0.5);
BENCHMARK(BM_LayerStep)->MinTime(0.5);
BENCHMARK_MAIN();
