/*
 * Plays staggered pop-in and rise-in tweens when a page is shown and undoes them when it is
 * hidden. ButtonPops records each tween it starts, and settle() walks that record, so every show
 * should be paired with a settle() before the next.
 */
#include "tandem/frontend/ScaleMe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace tandem {

namespace {
constexpr float kRiseDistance = 1000.0f;
}  // namespace

void ButtonPops::scaleIn(const std::vector<engine::Ref<engine::GameObject>>& list, float seconds, float delay,
                         float queue, engine::Ease curve, bool realTime) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* o = list[i].get();
        if (!o) continue;
        // The wait grows with the list index: with delay 1 and queue 0.2, element 0 waits 0.2 s
        // and element 2 waits 0.6 s. An empty reference is skipped but still uses up its turn.
        const float wait = (delay + static_cast<float>(i)) * queue;
        engine::TweenHandle h = engine::Tween::scaleFrom(*o, engine::Axes::xy(0.0f, 0.0f), seconds)
                                    .delay(wait)
                                    .ease(curve)
                                    .ignoreTimeScale(realTime);
        pops_.push_back({list[i], h, false, glm::vec3(1.0f)});
    }
}

void ButtonPops::riseIn(const std::vector<engine::Ref<engine::GameObject>>& list, float distance, float seconds,
                        float delay, float queue, engine::Ease curve) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* o = list[i].get();
        if (!o) continue;
        // Laid out first, so the position read below is the final one and not a pose still waiting
        // for layout.
        if (auto* rect = o->getComponent<engine::ui::RectTransform>()) rect->localToCanvas();
        const glm::vec3 home = o->transform().position();
        const float wait = (delay + static_cast<float>(i)) * queue;
        engine::TweenHandle h = engine::Tween::moveFrom(*o, engine::Space::World, engine::Axes::y(-distance), seconds)
                                    .delay(wait)
                                    .ease(curve);
        pops_.push_back({list[i], h, true, home});
    }
}

void ButtonPops::settle() {
    for (Pop& p : pops_) {
        // Has to be read before cancel(), which ends the tween. A rise that already finished is
        // not moved again, while scaled elements are reset either way.
        const bool running = p.tween.active();
        p.tween.cancel();
        engine::GameObject* o = p.element.get();
        if (!o) continue;
        if (!p.rise) o->transform().setLocalScale(glm::vec3(1.0f));
        else if (running) o->transform().setPosition(p.home);
    }
    pops_.clear();
}

ScaleMe::ScaleMe() { setTicking(false); }

void ScaleMe::onEnable() {
    pops_.scaleIn(buttons, time_, delay, buttonQueDelay, easetype, false);
    pops_.riseIn(moveBtns, kRiseDistance, time_, delay, buttonQueDelay, easetype);
}

void ScaleMe::onDisable() { pops_.settle(); }

}  // namespace tandem
