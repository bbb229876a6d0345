#pragma once
// The boot scene as the program builds it (services, hub, privacy notice, exit page, prompts)
// on a virtual clock, with input, pointer events and the interface, an in-memory store, the
// network fixed online or offline, and the trace captured. "MainMenu" is a stand-in that counts
// its loads.

#include "../../engine/core/TestWorld.h"
#include "../../engine/core/TraceEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Device.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "tandem/meta/BootPopups.h"
#include "tandem/services/AdManager.h"
#include "tandem/services/BootScene.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace boottest {

class BootTest : public ::testing::Test {
protected:
    BootTest() {
        store.openInMemory();
        binding = std::make_unique<engine::ScopedStoreBinding>(store);
        input = &t.engine.addSubsystem<engine::input::Input>();
        t.engine.addSubsystem<engine::ui::EventSystem>(input);
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {1280, 720};
        t.engine.addSubsystem<engine::ui::UiSystem>(t.engine.dispatcher(), ui);
        engine::Device::setNetworkMode(engine::Device::Network::Online);
        tracePath = std::filesystem::temp_directory_path() / ("td_boot_" + std::to_string(::getpid()) + ".jsonl");
        engine::Trace::open(tracePath.string());
        tandem::GameEnumsData::rewardedAdsOrder = 0;
        auto& scenes = t.engine.scenes();
        scenes.registerScene(0, "Boot", [](engine::World& w) {
            w.beginBuild();
            tandem::AdManager& hub = tandem::BuildServiceHub(w);
            hub.settings.storeBase = "https://store.invalid";
            hub.settings.developerNames = {"Dev+Zero", "Dev+One", "Dev+Two"};
            hub.settings.privacyPolicyLinks = {"https://p0.invalid/p", "https://p1.invalid/p", "https://p2.invalid/p"};
            hub.settings.termsOfUseLinks = {"https://t0.invalid/t", "https://t1.invalid/t", "https://t2.invalid/t"};
            tandem::BuildBootPopups(w, hub);
            w.endBuild();
        });
        scenes.registerScene(1, "MainMenu", [this](engine::World& w) {
            ++menuLoads;
            w.createObject("Menu");
        });
        scenes.registerScene(2, "InGame", [](engine::World& w) { w.createObject("Level"); });
    }
    ~BootTest() override {
        t.engine.shutdown();
        engine::Trace::close();
        std::filesystem::remove(tracePath);
        engine::Device::setNetworkMode(engine::Device::Network::Auto);
        tandem::XMLReader::OnCheckForMenuScene.clear();
    }

    /// Starts the run in the boot scene, as the program does.
    void boot() {
        t.engine.scenes().loadSceneNow("Boot");
        t.frames(1);
    }
    /// A later run: the notice was accepted on an earlier one.
    void bootAccepted() {
        store.setInt("firstTime", 1);
        boot();
    }

    tandem::AdManager& hub() { return *tandem::AdManager::instance.get(); }
    tandem::XMLReader& reader() { return *tandem::XMLReader::instance.get(); }
    bool shown(const char* name) {
        engine::GameObject* o = t.world().findIncludingInactive(name);
        return o && o->activeInHierarchy();
    }
    /// Presses a button by path the way a finger does (through the pointer events).
    void press(const std::string& path) {
        engine::GameObject* o = t.world().find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* events = t.engine.subsystem<engine::ui::EventSystem>();
        glm::vec2 c;
        ASSERT_TRUE(events->screenCenterOf(*o, c)) << path;
        input->injectTapPoints(c);
        t.frames(3);
    }
    std::string sceneName() { return t.engine.scenes().activeSceneName(); }

    std::vector<nlohmann::json> events(const std::string& name) { return enginetest::traceEvents(tracePath, name); }
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const auto& e : events("url")) out.push_back(e["address"]);
        return out;
    }

    engine::KeyValueStore store;
    std::unique_ptr<engine::ScopedStoreBinding> binding;
    enginetest::TestEngine t{1.0 / 30.0};
    engine::input::Input* input = nullptr;
    std::filesystem::path tracePath;
    int menuLoads = 0;
};

}  // namespace boottest
