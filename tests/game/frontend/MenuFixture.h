#pragma once
// The menu scene on a virtual-clock engine: an in-memory store, the recording sound device with
// a clip in every menu slot (so the trace's `sound` events show what was played), and stand-in
// pages for the garage, the level selection and the settings, each with the named buttons that
// lead away from it.

#include "../state/StateFixture.h"

#include "../../engine/core/TestWorld.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/MenuScene.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/UIInputHandler.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace menutest {

/// A short silent mono WAV, enough for a clip.
inline void writeWav(const std::filesystem::path& file) {
    const std::uint32_t rate = 8000, samples = 80, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

/// Loads the shared clip set once: a clip in each of the menu's slots and the menu music.
inline void loadTestClips() {
    static const bool loaded = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("td_menu_clips_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (const char* n : {"menu_music", "browse", "button_press", "level_failed", "level_completed", "door_open",
                              "door_close", "menu_theme"})
            writeWav(dir / (std::string(n) + ".wav"));
        std::ofstream(dir / "clips.json") << R"({"scenes": {"MainMenu": ["menu_music", "browse", "button_press",
            "level_failed", null, null, "level_completed", "door_open", "door_close"]},
            "clips": {"MenuSound": "menu_theme"}})";
        std::string error;
        const bool ok = tandem::SoundClips::loadShared(dir / "clips.json", error);
        std::filesystem::remove_all(dir);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)loaded;
}

/// Stand-in pages: plain pages under the canvas with the named buttons of the real ones.
inline tandem::MenuPageBuilders standInBuilders() {
    namespace w = engine::ui::widgets;
    auto withButtons = [](engine::World& world, engine::GameObject& page, std::vector<const char*> names) {
        float x = -600.0f;
        for (const char* n : names) {
            tandem::UIInputHandler::BindNamedButton(
                w::button(world, page.transform(), n, n, {{x, 0}, {260, 100}}, tandem::palette::blue), n);
            x += 300.0f;
        }
    };
    tandem::MenuPageBuilders b;
    b.garage = [withButtons](engine::World& world, engine::Transform& canvas) {
        tandem::GarageParts parts;
        parts.page = &tandem::pages::page(world, canvas, "upgradePage");
        withButtons(world, *parts.page, {"CarSelect", "Back"});
        parts.environment = &world.createObject("upgradeEnvironment");
        parts.environment->setActive(false);
        return parts;
    };
    b.levelSelection = [withButtons](engine::World& world, engine::Transform& canvas) -> engine::GameObject& {
        engine::GameObject& page = tandem::pages::page(world, canvas, "levelSelectionPage");
        withButtons(world, page, {"BackBtn"});
        return page;
    };
    b.settings = [withButtons](engine::World& world, engine::Transform& canvas) -> engine::GameObject& {
        engine::GameObject& page = tandem::pages::page(world, canvas, "settingsPage");
        withButtons(world, page, {"SettingsClose"});
        return page;
    };
    return b;
}

class MenuSceneTest : public statetest::StateTest {
protected:
    MenuSceneTest() {
        dir = std::filesystem::temp_directory_path() /
              ("td_menu_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Audio::setMasterVolume(1.0f);
        engine::Audio::install<engine::NullSoundDevice>();
        engine::Trace::open((dir / "trace.jsonl").string());
        loadTestClips();
        t.engine.addSubsystem<engine::TweenSystem>();
        t.engine.frame();  // binds Time to this engine
    }
    ~MenuSceneTest() override {
        engine::Trace::close();
        engine::Audio::shutdown();
        std::filesystem::remove_all(dir);
    }

    /// Loads the menu scene (stand-in pages) as a scene change does, and runs its first frame.
    void build() {
        if (!t.engine.scenes().hasScene("MainMenu"))
            t.engine.scenes().registerScene(1, "MainMenu",
                                            [](engine::World& w) { tandem::BuildMenuScene(w, standInBuilders()); });
        t.engine.scenes().loadSceneNow("MainMenu");
        t.frames(1);
    }
    engine::GameObject* find(const std::string& path) { return t.world().findIncludingInactive(path); }
    bool shown(const std::string& path) {
        engine::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    /// The page shown now, by name ("" when none or more than one).
    std::string page() {
        std::string which;
        for (const char* p :
             {"Canvas/menuPage", "Canvas/upgradePage", "Canvas/levelSelectionPage", "Canvas/settingsPage"})
            if (shown(p)) {
                if (!which.empty()) return "several";
                which = std::string(p).substr(7);
            }
        return which;
    }
    /// Presses a button from code, as the script's `click` does.
    void press(const std::string& path) {
        engine::GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<engine::ui::Button>()->click()) << path;
    }
    void run(double seconds) { t.runFor(seconds); }

    /// The trace's events of one kind so far.
    std::vector<nlohmann::json> events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j.at("ev") == kind) out.push_back(j);
        }
        return out;
    }
    /// Sound slots played so far, in order.
    std::vector<int> sounds() const {
        std::vector<int> out;
        for (const auto& e : events("sound")) out.push_back(e.at("slot").get<int>());
        return out;
    }
    int soundCount(int slot) const {
        int n = 0;
        for (int s : sounds()) n += s == slot;
        return n;
    }

    std::filesystem::path dir;
    enginetest::TestEngine t{1.0 / 60.0};
};

}  // namespace menutest
