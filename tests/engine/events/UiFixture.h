#pragma once
// An engine with Input and the EventSystem and one 1920x1080 canvas at scale 1, so canvas
// coordinates are screen points with y turned up. Elements are placed by their lower-left
// corner in canvas coordinates.

#include "../core/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace inputtest {

/// Records every pointer callback it gets, as "down", "up", "click", "begin", "drag", "end".
class Recorder : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IPointerClickHandler {
public:
    std::vector<std::string> calls;
    std::vector<engine::ui::PointerEventData> events;
    void onPointerDown(const engine::ui::PointerEventData& e) override { note("down", e); }
    void onPointerUp(const engine::ui::PointerEventData& e) override { note("up", e); }
    void onPointerClick(const engine::ui::PointerEventData& e) override { note("click", e); }
    int count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }

protected:
    void note(const char* what, const engine::ui::PointerEventData& e) {
        calls.emplace_back(what);
        events.push_back(e);
    }
};

class DragRecorder : public Recorder,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    void onBeginDrag(const engine::ui::PointerEventData& e) override { note("begin", e); }
    void onDrag(const engine::ui::PointerEventData& e) override { note("drag", e); }
    void onEndDrag(const engine::ui::PointerEventData& e) override { note("end", e); }
};

/// Collects warnings logged while it lives.
struct LogCapture {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(128);
    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    LogCapture() {
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    std::string text() const {
        std::string all;
        for (const std::string& line : sink->last_formatted()) all += line;
        return all;
    }
};

struct UiEnv {
    enginetest::TestEngine t{0.1};
    engine::input::Input& in =
        t.engine.addSubsystem<engine::input::Input>(engine::input::Input::Config{{1920, 1080}, 2.0f});
    engine::ui::EventSystem& events = t.engine.addSubsystem<engine::ui::EventSystem>(&in);
    engine::GameObject& canvasObject = makeCanvas("Canvas", 0);

    engine::GameObject& makeCanvas(const std::string& name, int sortOrder) {
        engine::GameObject& o = t.world().createObject(name);
        auto& c = o.addComponent<engine::ui::Canvas>();
        c.setSortOrder(sortOrder);
        c.applyScreen({1920, 1080});
        return o;
    }

    /// An element with its lower-left corner at `min` (canvas coordinates) under `parent`.
    engine::GameObject& element(const std::string& name, engine::GameObject& parent, glm::vec2 min, glm::vec2 size) {
        engine::GameObject& o = t.world().createObject(name, &parent.transform());
        auto& rt = o.addComponent<engine::ui::RectTransform>();
        glm::vec2 corners[4];
        parent.getComponent<engine::ui::RectTransform>()->canvasCorners(corners);
        rt.setPivot({0.0f, 0.0f});
        rt.place({0.0f, 0.0f}, min - corners[0], size);
        return o;
    }
    /// An element with an Image (a raycast target).
    engine::GameObject& image(const std::string& name, engine::GameObject& parent, glm::vec2 min, glm::vec2 size) {
        engine::GameObject& o = element(name, parent, min, size);
        o.addComponent<engine::ui::Image>();
        return o;
    }

    /// Screen point (window points, y down) of a canvas point.
    static glm::vec2 screen(glm::vec2 canvasPoint) { return {canvasPoint.x, 1080.0f - canvasPoint.y}; }
    /// A tap at a canvas point, run to its end (down on one frame, up on the next).
    void tapAt(glm::vec2 canvasPoint) {
        in.injectTapPoints(screen(canvasPoint));
        t.frames(2);
    }
    /// An SDL finger event at a canvas point, handled on the next frame.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvasPoint) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = canvasPoint.x / 1920.0f;
        e.tfinger.y = (1080.0f - canvasPoint.y) / 1080.0f;
        in.queueEvent(e);
    }
    /// A button with an Image, counting its clicks.
    engine::ui::Button& button(const std::string& name, engine::GameObject& parent, glm::vec2 min, glm::vec2 size,
                               int* clicks = nullptr) {
        engine::GameObject& o = image(name, parent, min, size);
        auto& b = o.addComponent<engine::ui::Button>();
        if (clicks) b.onClick().addListener([clicks] { ++*clicks; });
        return b;
    }
};

struct UiFixture : ::testing::Test, UiEnv {};

}  // namespace inputtest
