/*
 * Starts one position tween per listed element each time the object is enabled, alongside a
 * routine that fades the CanvasGroup. Each started tween is kept in flights_ with the pose its
 * element had just before, and disabling uses that record to cancel what still runs and put those
 * elements back. awake() has to find or add the group before the fade can show, since FadeGroup
 * ends at once when the reference is empty.
 */
#include "tandem/frontend/MoveUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace tandem {

MoveUI::MoveUI() { setTicking(false); }

void MoveUI::awake() {
    auto* g = gameObject().getComponent<engine::ui::CanvasGroup>();
    group_ = g ? g : &gameObject().addComponent<engine::ui::CanvasGroup>();
}

void MoveUI::onEnable() {
    using engine::Axes;
    using engine::Space;
    fly(top_UI, Space::Local, Axes::y(moveFrom));
    fly(bottom_UI, Space::World, Axes::y(-moveFrom));
    fly(right_UI, Space::World, Axes::x(moveFrom));
    fly(left_UI, Space::World, Axes::x(-moveFrom));
    startRoutine(FadeGroup(0.0f, 1.0f, alphaDuration));
}

void MoveUI::onDisable() {
    for (Flight& f : flights_) {
        // A finished flight has already landed, so only interrupted elements are put back, in the
        // same space their home was read in.
        if (!f.tween.active()) continue;
        f.tween.cancel();
        if (engine::GameObject* o = f.element.get()) {
            if (f.space == engine::Space::Local) o->transform().setLocalPosition(f.home);
            else o->transform().setPosition(f.home);
        }
    }
    flights_.clear();
}

void MoveUI::fly(const std::vector<engine::Ref<engine::GameObject>>& list, engine::Space space, engine::Axes from) {
    for (const auto& ref : list) {
        engine::GameObject* o = ref.get();
        if (!o) continue;
        // Lay the element out first: its pose may still wait for its parent's size.
        if (auto* rect = o->getComponent<engine::ui::RectTransform>()) rect->localToCanvas();
        engine::Transform& t = o->transform();
        // Read before the tween is made, while the element still stands at its resting place.
        const glm::vec3 home = space == engine::Space::Local ? t.localPosition() : t.position();
        engine::TweenHandle h = engine::Tween::moveFrom(t, space, from, time_).delay(delay).ease(easeEffect);
        flights_.push_back({ref, h, space, home});
    }
}

engine::Routine MoveUI::FadeGroup(float from, float to, float duration) {
    float elapsed = 0.0f;
    for (;;) {
        engine::ui::CanvasGroup* g = group_.get();
        if (!g) co_return;
        // A zero or negative duration jumps straight to the final alpha, which also keeps the
        // division below from dividing by zero.
        if (elapsed > duration || duration <= 0.0f) {
            g->setAlpha(to);
            co_return;
        }
        elapsed += static_cast<float>(engine::Time::deltaTime());
        g->setAlpha(from + std::clamp(elapsed / duration, 0.0f, 1.0f) * (to - from));
        co_await engine::NextFrame{};
    }
}

}  // namespace tandem
