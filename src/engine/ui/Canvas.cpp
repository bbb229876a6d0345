/*
 * Fits canvases to a screen and keeps the shared list of enabled ones. applyScreen derives scale
 * and size from the screen, reference and match, then writes them to the root rectangle; the
 * coordinate conversions read those stored values, so they hold for the last screen applied.
 * Enabling and disabling edit the registry, which active() prunes, filters and sorts.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Canvases register while enabled; Refs read null once a canvas is gone, even when a world
// is torn down without hooks.
std::vector<Ref<Canvas>>& registry() {
    static std::vector<Ref<Canvas>> r;
    return r;
}
glm::ivec2 gDefaultScreen{1920, 1080};
}  // namespace

float Canvas::scaleFor(glm::ivec2 screen, glm::vec2 reference, float match) {
    const float sx = static_cast<float>(std::max(1, screen.x)) / std::max(1.0f, reference.x);
    const float sy = static_cast<float>(std::max(1, screen.y)) / std::max(1.0f, reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Geometric blend of the two ratios: with sx 2, sy 0.5 and match 0.5 the logs 1 and -1 cancel
    // and the scale is 1, where a plain average would give 1.25. The lower bounds above keep both
    // logs finite.
    return std::exp2(std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
}

void Canvas::awake() {
    if (!gameObject().getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
    applyScreen(gDefaultScreen);
}

void Canvas::setDefaultScreen(glm::ivec2 screen) { gDefaultScreen = glm::max(screen, glm::ivec2(1)); }
glm::ivec2 Canvas::defaultScreen() { return gDefaultScreen; }

void Canvas::onEnable() {
    auto& r = registry();
    // Dropping its own entry first keeps this canvas from being listed twice and moves it to the
    // end, which the stable sort in active() needs for ties.
    std::erase_if(r, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    r.push_back(Ref<Canvas>(this));
}

void Canvas::onDisable() {
    std::erase_if(registry(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

std::vector<Canvas*> Canvas::active() {
    std::vector<Canvas*> out;
    auto& r = registry();
    std::erase_if(r, [](const Ref<Canvas>& c) { return !c; });
    for (auto& c : r)
        if (c->isActiveAndEnabled() && !c->isPendingDestroy()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder_ < b->sortOrder_; });
    return out;
}

void Canvas::applyScreen(glm::ivec2 screen) {
    screen_ = glm::max(screen, glm::ivec2(1));
    scale_ = scaleFor(screen_, reference_, match_);
    size_ = glm::vec2(screen_) / scale_;
    if (auto* rt = gameObject().getComponent<RectTransform>()) {
        rt->place(glm::vec2(0.5f), glm::vec2(0.0f), size_);
        // Root of the canvas space: world positions of its elements are canvas coordinates.
        Transform& t = transform();
        t.setLocalPosition({size_.x * 0.5f, size_.y * 0.5f, 0.0f});
        t.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.setLocalScale(glm::vec3(1.0f));
    }
}

glm::vec2 Canvas::screenToCanvas(glm::vec2 px) const {
    // Flips y: on a screen 1080 high at scale 2, pixel y 0 becomes 540, the canvas's top edge.
    return {px.x / scale_, (static_cast<float>(screen_.y) - px.y) / scale_};
}

glm::vec2 Canvas::canvasToScreen(glm::vec2 c) const {
    return {c.x * scale_, static_cast<float>(screen_.y) - c.y * scale_};
}

}  // namespace engine::ui
