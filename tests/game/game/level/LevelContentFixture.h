#pragma once
// The level controller's fixture plus physics and helpers for the level content: a level
// object with a LevelData set by hand, contacts from a "Player" and the camera's weather objects.

#include "../LevelFixture.h"

#include "engine/core/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "tandem/game/level/BlastBarrel.h"
#include "tandem/game/level/CheckTrigger.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/VantorCameraView.h"

namespace leveltest {

class LevelContentTest : public LevelTest {
protected:
    LevelContentTest() {
        physics = &t.engine.addSubsystem<engine::physics::PhysicsWorld>();
        engine::render::RenderSettings::reset();
        tandem::BlastBarrel::explodeNow = false;
        tandem::BlastBarrel::resetGroundCollision = false;
        tandem::CheckTrigger::isLevelComplete = false;
        engine::Time::setTimeScale(1.0);
    }
    ~LevelContentTest() override { engine::Time::setTimeScale(1.0); }

    /// A switched-on level object with its LevelData (fields set before awake).
    tandem::LevelData& makeLevel(float timeToReach, tandem::GameManager* gm) {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& o = w.createObject("Level");
        tandem::LevelData& d = o.addComponent<tandem::LevelData>();
        d.timeToReach = timeToReach;
        if (gm) d.timeToReachText = gm->timeToReachText;
        w.endBuild();
        return d;
    }

    /// The camera rig's weather objects, all off.
    tandem::VantorCameraView& makeCameraView() {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& cam = w.createObject("cameraView");
        auto& v = cam.addComponent<tandem::VantorCameraView>();
        v.rainParticlesObj = &object("rain");
        v.snowParticleObj = &object("snow");
        v.dustParticleObj = &object("dust");
        w.endBuild();
        return v;
    }

    engine::GameObject& tagged(const std::string& name, const std::string& tag) {
        engine::GameObject& o = object(name, true);
        o.setTag(tag);
        return o;
    }
    static engine::Contact contactWith(engine::GameObject& other) {
        engine::Contact c;
        c.otherObject = &other;
        return c;
    }

    engine::physics::PhysicsWorld* physics = nullptr;
};

}  // namespace leveltest
