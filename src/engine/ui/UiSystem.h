#pragma once
// The interface's frame: fits every canvas to the screen, builds the DrawList (canvases by
// sort order, each in hierarchy order, group opacity multiplied down the tree, then the
// toasts on top) and hands it to whatever draws it. Works headless: layout and hit rectangles
// need no GL. Added by the program after Input and the EventSystem; the GL side is UiRenderer,
// plugged in as an overlay pass of the renderer (see UiRenderer.h).

#include "engine/core/Subsystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Toasts.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Dispatcher;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;

class UiSystem : public Subsystem {
public:
    struct Config {
        /// Font files (a program setting); bold falls back to regular when empty.
        std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        /// Screen size in pixels until the renderer reports the real one (headless runs keep it).
        glm::ivec2 screenSize{1920, 1080};
        Toasts::Config toasts;
    };

    explicit UiSystem(Dispatcher& dispatcher) : UiSystem(dispatcher, Config{}) {}
    UiSystem(Dispatcher& dispatcher, Config config);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine's interface, or nullptr when none was added.
    static UiSystem* find();

    /// Pixels the canvases are fitted to (the drawable size of the window).
    glm::ivec2 screenSize() const { return screen_; }
    void setScreenSize(glm::ivec2 pixels);

    Toasts& toasts() { return toasts_; }
    /// Shows a short message over everything (any thread).
    void showToast(std::string text) { toasts_.post(std::move(text)); }

    /// Fits every active canvas to the screen size (beginFrame does it each frame).
    void layout();
    /// Builds this frame's triangles for a target of `pixels` (also becomes the screen size).
    const DrawList& build(glm::ivec2 pixels);
    const DrawList& drawList() const { return list_; }
    /// Appends one canvas's elements (hierarchy order) to a list.
    static void appendCanvas(DrawList& out, Canvas& canvas);

    /// Called with the finished list at render() when no overlay pass draws it (tools that
    /// draw the list themselves). Without one, render() builds nothing.
    void setPresenter(std::function<void(const DrawList&, glm::ivec2)> present) { present_ = std::move(present); }
    /// False: render() leaves building to the renderer's overlay pass (which calls build()).
    void setBuildInRender(bool on) { buildInRender_ = on; }

    void beginFrame() override;
    void update() override;
    void render() override;

private:
    Config config_;
    glm::ivec2 screen_;
    Toasts toasts_;
    DrawList list_;
    std::function<void(const DrawList&, glm::ivec2)> present_;
    bool buildInRender_ = true;
};

}  // namespace engine::ui
