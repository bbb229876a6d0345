#pragma once
// A headless engine with the physics module, stepping exactly one 0.02 s physics step per frame,
// and helpers to build bodies. Tests simulate N seconds and check against what physics predicts.

#include "TestWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace physicstest {

using namespace engine::physics;

struct PhysicsTestContext {
    static constexpr double kStep = 0.02;

    PhysicsTestContext() : test(kStep), physics(test.engine.addSubsystem<PhysicsWorld>()) {
        test.engine.frame();  // the first frame has no length; from here on each frame is one step
    }

    engine::World& world() { return test.world(); }
    /// Runs whole physics steps covering `seconds` of game time.
    void simulate(double seconds) {
        const int steps = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < steps; ++i) test.engine.frame();
    }
    void step(int n = 1) { test.frames(n); }

    engine::GameObject& staticBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size) {
        engine::GameObject& o = world().createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    RigidBody& dynamicBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f),
                          float mass = 1.0f) {
        engine::GameObject& o = world().createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().setSize(size);
        RigidBody& b = o.addComponent<RigidBody>();
        b.setMass(mass);
        return b;
    }
    RigidBody& dynamicSphere(const std::string& name, const glm::vec3& pos, float radius = 0.5f, float mass = 1.0f) {
        engine::GameObject& o = world().createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().setRadius(radius);
        RigidBody& b = o.addComponent<RigidBody>();
        b.setMass(mass);
        return b;
    }

    enginetest::TestEngine test;
    PhysicsWorld& physics;
};

/// Counts the contact hooks its object receives, and remembers what it touched.
class ContactRecorder : public engine::Component {
public:
    int triggerEnters = 0, triggerExits = 0, collisionEnters = 0, collisionExits = 0, jointBreaks = 0;
    float breakForce = 0.0f;
    std::vector<std::string> log;  // "enter:Tag:Name" ...
    engine::Contact lastEnter;

    void onTriggerEnter(const engine::Contact& c) override {
        ++triggerEnters;
        log.push_back("tenter:" + c.otherObject->tag() + ":" + c.otherObject->name());
    }
    void onTriggerExit(const engine::Contact& c) override {
        ++triggerExits;
        log.push_back("texit:" + c.otherObject->name());
    }
    void onCollisionEnter(const engine::Contact& c) override {
        ++collisionEnters;
        lastEnter = c;
        log.push_back("center:" + c.otherObject->name());
    }
    void onCollisionExit(const engine::Contact& c) override {
        ++collisionExits;
        log.push_back("cexit:" + c.otherObject->name());
    }
    void onJointBreak(float force) override {
        ++jointBreaks;
        breakForce = force;
    }
};

}  // namespace physicstest
