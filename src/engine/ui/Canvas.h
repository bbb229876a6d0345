#pragma once
// The root of an interface tree, drawn over the 3D view. Scales its reference resolution to
// the screen: scale = screen / reference, blended between width and height in log space by
// matchWidthOrHeight (0 = match width, 1 = match height, the default: on wider phones the
// layout keeps its height and gains width, and elements anchored to the sides follow the
// edges). Canvases are root objects; higher sortOrder draws on top.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine::ui {

class RectTransform;

class Canvas : public Cloneable<Canvas> {
public:
    Canvas() { setTicking(false); }
    Canvas(const Canvas&) = default;

    glm::vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(glm::vec2 r) {
        reference_ = glm::max(r, glm::vec2(1.0f));
        applyScreen(screen_);
    }
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m) {
        match_ = m;
        applyScreen(screen_);
    }
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    /// Screen pixels per canvas unit, for the last screen size applied.
    float scaleFactor() const { return scale_; }
    /// Canvas size in canvas units (screen size / scaleFactor).
    glm::vec2 size() const { return size_; }
    glm::ivec2 screenSize() const { return screen_; }

    /// Fits the canvas to a screen (window pixels) and sets its root rectangle.
    void applyScreen(glm::ivec2 screen);
    /// Window pixels (top-left origin) to canvas coordinates (lower-left origin) and back.
    glm::vec2 screenToCanvas(glm::vec2 pixels) const;
    glm::vec2 canvasToScreen(glm::vec2 canvas) const;

    /// Scale for a screen under the given reference and match (used by the toasts too).
    static float scaleFor(glm::ivec2 screen, glm::vec2 reference, float match);

    /// Enabled canvases of active objects, lowest sortOrder first (enable order for ties).
    static std::vector<Canvas*> active();
    /// Screen size new canvases fit themselves to until the UiSystem applies the real one.
    static void setDefaultScreen(glm::ivec2 screen);
    static glm::ivec2 defaultScreen();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec2 reference_{1920.0f, 1080.0f};
    float match_ = 1.0f;
    int sortOrder_ = 0;
    float scale_ = 1.0f;
    glm::vec2 size_{1920.0f, 1080.0f};
    glm::ivec2 screen_{1920, 1080};
};

}  // namespace engine::ui
