#pragma once
// An engine on a virtual clock with the UiSystem, and helpers to build interface trees.

#include "../core/TestWorld.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace uitest {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct UiFixture : ::testing::Test {
    enginetest::TestEngine t{1.0 / 60.0};
    engine::ui::UiSystem& ui = t.engine.addSubsystem<engine::ui::UiSystem>(t.engine.dispatcher(), config());

    static engine::ui::UiSystem::Config config() {
        engine::ui::UiSystem::Config c;
        c.fontPath = kFont;
        c.boldFontPath.clear();
        c.screenSize = {1920, 1080};
        return c;
    }
    engine::World& world() { return t.world(); }

    engine::ui::Canvas& canvas(const std::string& name = "Canvas") {
        auto& o = world().createObject(name);
        return o.addComponent<engine::ui::Canvas>();
    }
    /// A child element placed at one anchor point (anchor = pivot) with a position and size.
    engine::ui::RectTransform& element(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                       glm::vec2 pos, glm::vec2 size) {
        auto& o = world().createObject(name, &parent.transform());
        auto& rt = o.addComponent<engine::ui::RectTransform>();
        rt.place(anchor, pos, size);
        return rt;
    }
};

/// Collects the trace into a temporary file; events() parses what was written so far.
struct TraceCapture {
    std::string path =
        ::testing::TempDir() + "ui_trace_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl";
    TraceCapture() { engine::Trace::open(path); }
    ~TraceCapture() {
        engine::Trace::close();
        std::remove(path.c_str());
    }
    std::vector<nlohmann::json> events(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("ev", "") == ev) out.push_back(j);
        }
        return out;
    }
};

}  // namespace uitest
