/*
 * Keeps the interface at the screen's size and gathers it into one DrawList. Each build lays out
 * the active canvases, walks their object trees to append graphics, then adds the toasts on top.
 * The list is built either by render for a presenter or by an overlay pass calling build, as
 * buildInRender_ decides.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::ui {

UiSystem::UiSystem(Dispatcher& dispatcher, Config config)
    : config_(std::move(config)),
      screen_(glm::max(config_.screenSize, glm::ivec2(1))),
      toasts_(dispatcher, config_.toasts) {
    Fonts::setPaths(config_.fontPath, config_.boldFontPath);
    Canvas::setDefaultScreen(screen_);
}

UiSystem::~UiSystem() { Fonts::shutdown(); }

UiSystem* UiSystem::find() { return Engine::find<UiSystem>(); }

void UiSystem::setScreenSize(glm::ivec2 pixels) {
    screen_ = glm::max(pixels, glm::ivec2(1));
    Canvas::setDefaultScreen(screen_);
}

// Touches only canvases whose size differs, so it is cheap to run both at the start of a frame and
// in each build.
void UiSystem::layout() {
    for (Canvas* c : Canvas::active())
        if (c->screenSize() != screen_) c->applyScreen(screen_);
}

void UiSystem::beginFrame() { layout(); }

// Unscaled time keeps toasts moving while the game is paused; without a time state they stand
// still.
void UiSystem::update() {
    const TimeState* t = Time::state();
    toasts_.update(t ? t->unscaledDeltaTime : 0.0);
}

void UiSystem::render() {
    // Headless (no presenter, no overlay pass) nothing is built: layout and hit rectangles
    // need no draw list, and texts are not rasterised.
    if (!buildInRender_ || !present_) return;
    build(screen_);
    if (present_) present_(list_, screen_);
}

namespace {
// Depth first, parents before children, so children are drawn over them. Group alphas multiply on
// the way down: 0.5 inside 0.5 gives 0.25, or 0.5 if the inner group ignores its parents.
void appendTree(DrawList& out, GameObject& o, float alpha, float ppu, bool root) {
    if (!o.activeInHierarchy()) return;
    // One pass over the components: groups and layouts act first, graphics draw after.
    RectTransform* rt = nullptr;
    // A fixed array avoids an allocation per object; it holds the first eight graphics.
    Graphic* graphics[8];
    int graphicCount = 0;
    for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (comp->isPendingDestroy()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (graphicCount < 8) graphics[graphicCount++] = g;
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rt = r;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (group->enabled()) alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
        } else if (auto* l = dynamic_cast<LayoutGroup*>(comp)) {
            if (l->enabled()) l->arrange();
        } else if (!root && dynamic_cast<Canvas*>(comp)) {
            return;  // a canvas inside a canvas draws on its own
        }
    }
    // A transparent group still walks on: a child group may ignore its parents.
    if (graphicCount > 0 && alpha > 0.0f && rt) {
        const glm::mat4 m = rt->localToCanvas();
        for (int i = 0; i < graphicCount; ++i)
            if (graphics[i]->enabled()) graphics[i]->draw(out, m, alpha, ppu);
    }
    // Copied, so a change to the child list during the walk does not upset the loop.
    const std::vector<Transform*> children = o.transform().children();
    for (Transform* c : children) appendTree(out, c->gameObject(), alpha, ppu, false);
}
}  // namespace

// The scale turns canvas units into target pixels: at 0.5, 100 units cover 50 pixels.
void UiSystem::appendCanvas(DrawList& out, Canvas& canvas) {
    const float scale = canvas.scaleFactor();
    out.setCanvasToTarget(glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f)));
    appendTree(out, canvas.gameObject(), 1.0f, scale, true);
}

// The returned list is the member itself and stays valid until the next build clears it.
const DrawList& UiSystem::build(glm::ivec2 pixels) {
    // Clamped like the stored size, so a 0x0 target matches 1x1 and does not count as a resize
    // every frame.
    if (glm::max(pixels, glm::ivec2(1)) != screen_) setScreenSize(pixels);
    layout();
    list_.clear();
    for (Canvas* c : Canvas::active()) appendCanvas(list_, *c);
    list_.setCanvasToTarget(glm::mat4(1.0f));
    toasts_.draw(list_, screen_);
    return list_;
}

}  // namespace engine::ui
