#pragma once
// A level controller on a virtual-clock engine with an in-memory store: the interface objects it
// drives exist (plain objects and texts), no level or vehicles are built unless a test adds them.

#include "../../engine/core/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "tandem/game/ChainLink.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/level/LevelsInstantiate.h"
#include "tandem/state/SharedState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace leveltest {

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        store.openInMemory();
        binding = std::make_unique<engine::ScopedStoreBinding>(store);
        tandem::ResetRunWideValues();
        tandem::GameManager::playWithoutChain = false;
        tandem::GameManager::eRaceResults = tandem::raceResults::none;
        tandem::ChainLink::isLevelFail = false;
        t.engine.addSubsystem<engine::TweenSystem>();
        t.engine.frame();  // binds Time to this engine
    }

    engine::GameObject& object(const std::string& name, bool active = false) {
        engine::GameObject& o = t.world().createObject(name);
        o.setActive(active);
        return o;
    }
    engine::ui::Text& text(const std::string& name) { return object(name, true).addComponent<engine::ui::Text>(); }

    /// The controller with every interface object it drives; started by the next frame. With
    /// `playable`, the shipped level catalogue and stand-in vehicles (an object with a body
    /// child each) let it build the chosen level.
    tandem::GameManager& makeController(bool playable = false) {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& root = w.createObject("GameManager");
        tandem::GameManager& gm = root.addComponent<tandem::GameManager>();
        gm.instruction_1 = &object("instruction_1", true);
        gm.instruction_2 = &object("instruction_2");
        gm.levelCompletePage = &object("levelCompletePage");
        gm.levelFailPage = &object("levelFailPage");
        gm.pausePage = &object("pausePage");
        gm.help = &object("help");
        gm.handHelp = &object("handHelp", true);
        gm.controls = &object("controls", true);
        gm.controlsHelp = &object("controlsHelp");
        gm.loading = &object("loading", true);
        gm.raceTracker = &object("raceTracker", true);
        gm.countDownTxt = &text("countDownTxt");
        gm.countDownTxt->gameObject().setActive(false);
        gm.playWithChainDes = &text("playWithChainDes");
        gm.aiSpeedTxtDescription = &text("aiSpeedTxtDescription");
        gm.totalCoins = &text("totalCoins");
        gm.timeToReachText = &text("timeToReachText");
        gm.outOfTimeTxt = &text("outOfTimeTxt");
        if (playable) {
            static const tandem::LevelCatalogue catalogue = [] {
                tandem::LevelCatalogue c;
                std::string error;
                tandem::LevelCatalogue::load(std::string(TD_SOURCE_ASSETS) + "/levels", c, error);
                return c;
            }();
            auto& levels = root.addComponent<tandem::LevelsInstantiate>();
            levels.setCatalogue(catalogue);
            gm.levelss = &levels;
            for (auto* list : {&gm.player_Vehicle, &gm.ai_Vehicle}) {
                engine::GameObject& v = object("vehicle");
                w.createObject("Body", &v.transform());
                list->push_back(&v);
            }
        }
        w.endBuild();
        return gm;
    }

    int stored(const char* key) { return engine::Store::getInt(key, -1); }

    enginetest::TestEngine t{0.01};
    engine::KeyValueStore store;
    std::unique_ptr<engine::ScopedStoreBinding> binding;
};

}  // namespace leveltest
