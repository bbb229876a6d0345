// One physics step of a chained-mode scene: two vehicle-sized compound bodies, each casting four
// wheel rays and pushing with their suspension, joined by a chain of 10 links, on a ground box.
// Run through our layer (PhysicsWorld with components) and through bare Bullet with the same
// bodies; the "overhead" counter of the layer case is its time over the bare case's.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

using namespace engine::physics;

namespace {

constexpr int kLinks = 10;
constexpr float kLinkLength = 0.5f;
constexpr float kDt = 0.02f;
const std::array<btVector3, 4> kWheels = {btVector3(-0.9f, -0.3f, 1.4f), btVector3(0.9f, -0.3f, 1.4f),
                                          btVector3(-0.9f, -0.3f, -1.4f), btVector3(0.9f, -0.3f, -1.4f)};

float carX(int i) { return i == 0 ? -4.0f : 4.0f + kLinks * kLinkLength; }
glm::vec3 sceneryAt(int i) {
    return {-60.0f + 3.0f * static_cast<float>(i % 40), 1.0f, 20.0f + 3.0f * static_cast<float>(i / 40)};
}

// ---- through our layer ----
struct LayerScene {
    engine::Engine engine{std::make_unique<engine::VirtualClock>(), engine::Engine::Config{kDt, 0.0}};
    PhysicsWorld& physics = engine.addSubsystem<PhysicsWorld>();
    std::vector<RigidBody*> cars;

    explicit LayerScene(int scenery) {
        engine::World& w = engine.world();
        // Level dressing: static boxes two levels deep under a level root, away from the cars.
        engine::GameObject& level = w.createObject("Level");
        for (int i = 0; i < scenery; ++i) {
            if (i % 20 == 0) w.createObject("Section", &level.transform());
            engine::GameObject& box = w.createObject("Prop", level.transform().children().back());
            box.transform().setPosition(sceneryAt(i));
            box.addComponent<BoxCollider>().setSize({1, 2, 1});
        }
        engine::GameObject& ground = w.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& car = w.createObject("Car");
            car.transform().setPosition({carX(i), 1.0f, 0});
            car.setLayer(8);
            car.addComponent<BoxCollider>().setSize({2, 0.6f, 4});
            engine::GameObject& cabin = w.createObject("Cabin", &car.transform());
            cabin.transform().setLocalPosition({0, 0.6f, -0.3f});
            cabin.addComponent<BoxCollider>().setSize({1.6f, 0.6f, 2});
            RigidBody& b = car.addComponent<RigidBody>();
            b.setMass(1500);
            b.setSleepEnabled(false);
            cars.push_back(&b);
        }
        RigidBody* previous = cars[0];
        for (int k = 0; k < kLinks; ++k) {
            engine::GameObject& link = w.createObject("Link");
            link.setLayer(8);
            link.transform().setPosition({carX(0) + 1.0f + (k + 0.5f) * kLinkLength, 0.5f, 0});
            link.addComponent<BoxCollider>().setSize({kLinkLength, 0.1f, 0.1f});
            RigidBody& b = link.addComponent<RigidBody>();
            b.setMass(5);
            CharacterJoint& j = link.addComponent<CharacterJoint>();
            j.setAnchor({-kLinkLength * 0.5f, 0, 0});
            j.setConnectedBody(previous);
            j.setBreakForce(1e7f);
            previous = &b;
        }
        CharacterJoint& last = cars[1]->gameObject().addComponent<CharacterJoint>();
        last.setAnchor({-1.0f, 0, 0});
        last.setConnectedBody(previous);
        last.setBreakForce(1e7f);
        physics.ignoreLayerCollision(8, 8);
        engine.frame();
        physics.flush();
    }

    double carHeight() const { return cars[0]->position().y; }

    void step() {
        for (RigidBody* car : cars) {
            const glm::vec3 pos = car->position();
            const glm::quat rot = car->rotation();
            const RaycastOptions options{kAllLayers, QueryTriggers::Ignore, car};
            for (const btVector3& w : kWheels) {
                const glm::vec3 origin = pos + rot * glm::vec3(w.x(), w.y(), w.z());
                RaycastHit hit;
                if (physics.raycast(origin, rot * glm::vec3(0, -1, 0), 1.0f, hit, options))
                    car->addForceAtPosition(rot * glm::vec3(0, 6000.0f * (1.0f - hit.distance), 0), origin);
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
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
};

struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
        return !(oa->getUserIndex() == 8 && ob->getUserIndex() == 8);
    }
};

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btJointFeedback>> feedback;
    std::vector<btRigidBody*> cars;

    btRigidBody* body(btCollisionShape* shape, float mass, const btVector3& at, int layer) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto b = std::make_unique<btRigidBody>(info);
        b->setUserIndex(layer);
        btRigidBody* raw = b.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(b));
        return raw;
    }

    explicit BareScene(int scenery) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        for (int i = 0; i < scenery; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 1, 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->getWorldTransform().setOrigin(btVector3(sceneryAt(i).x, sceneryAt(i).y, sceneryAt(i).z));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        body(shapes.back().get(), 0, btVector3(0, -0.5f, 0), 0);
        for (int i = 0; i < 2; ++i) {
            auto compound = std::make_unique<btCompoundShape>();
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.3f, 2)));
            compound->addChildShape(btTransform::getIdentity(), shapes.back().get());
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.8f, 0.3f, 1)));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.3f)),
                                    shapes.back().get());
            btCompoundShape* c = compound.get();
            shapes.push_back(std::move(compound));
            btRigidBody* car = body(c, 1500, btVector3(carX(i), 1.0f, 0), 8);
            car->setActivationState(DISABLE_DEACTIVATION);
            cars.push_back(car);
        }
        auto link = [&](btRigidBody& a, btRigidBody& b, const btVector3& anchorWorld) {
            const btTransform j(btQuaternion::getIdentity(), anchorWorld);
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * j,
                                                                      b.getWorldTransform().inverse() * j, RO_XYZ);
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setAngularLowerLimit(btVector3(-0.35f, -0.7f, -0.7f));
            c->setAngularUpperLimit(btVector3(1.2f, 0.7f, 0.7f));
            feedback.push_back(std::make_unique<btJointFeedback>());
            c->enableFeedback(true);
            c->setJointFeedback(feedback.back().get());
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        };
        btRigidBody* previous = cars[0];
        for (int k = 0; k < kLinks; ++k) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(kLinkLength * 0.5f, 0.05f, 0.05f)));
            const float x = carX(0) + 1.0f + (k + 0.5f) * kLinkLength;
            btRigidBody* l = body(shapes.back().get(), 5, btVector3(x, 0.5f, 0), 8);
            link(*l, *previous, btVector3(x - kLinkLength * 0.5f, 0.5f, 0));
            previous = l;
        }
        link(*cars[1], *previous, btVector3(carX(1) - 1.0f, 1.0f, 0));
    }

    double carHeight() const { return cars[0]->getWorldTransform().getOrigin().y(); }

    void step() {
        for (btRigidBody* car : cars) {
            const btTransform& t = car->getWorldTransform();
            for (const btVector3& w : kWheels) {
                const btVector3 from = t * w;
                const btVector3 to = from + t.getBasis() * btVector3(0, -1, 0);
                SkipBody cb(from, to, car);
                world.rayTest(from, to, cb);
                if (cb.hasHit())
                    car->applyForce(t.getBasis() * btVector3(0, 6000.0f * (1.0f - cb.m_closestHitFraction), 0),
                                    from - car->getCenterOfMassPosition());
            }
        }
        for (auto& f : feedback) *f = btJointFeedback();
        world.stepSimulation(kDt, 0, kDt);
        world.updateAabbs();  // our layer keeps ray queries current after each step as well
    }
};

constexpr int kWarmSteps = 25;
constexpr int kTimedSteps = 100;
double bareNanosPerStep[2] = {0.0, 0.0};  // by scenery argument index

// Each iteration times kTimedSteps steps of a fresh scene, so both cases simulate the same motion
// (a chain settling between two cars on their suspension) rather than wherever a long run drifts.
template <class Scene>
double timeSteps(benchmark::State& state) {
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
        for (int i = 0; i < kWarmSteps; ++i) scene->step();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedSteps; ++i) scene->step();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        state.counters["car_height"] = scene->carHeight();  // both cases should ride alike
        scene.reset();
        state.ResumeTiming();
    }
    const double perStep = total / (static_cast<double>(state.iterations()) * kTimedSteps);
    state.counters["ns_per_step"] = perStep;
    return perStep;
}

int slot(const benchmark::State& state) { return state.range(0) > 0 ? 1 : 0; }

void BM_BareBulletStep(benchmark::State& state) { bareNanosPerStep[slot(state)] = timeSteps<BareScene>(state); }

void BM_LayerStep(benchmark::State& state) {
    const double perStep = timeSteps<LayerScene>(state);
    if (const double bare = bareNanosPerStep[slot(state)]; bare > 0) state.counters["ratio_to_bare"] = perStep / bare;
}

}  // namespace

// Argument: static scenery colliders in the level (0, or a dressed level of 300).
BENCHMARK(BM_BareBulletStep)->Arg(0)->Arg(300)->MinTime(0.5);
BENCHMARK(BM_LayerStep)->Arg(0)->Arg(300)->MinTime(0.5);
BENCHMARK_MAIN();
