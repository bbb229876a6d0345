#pragma once
// The motion the rate and share prompts share: the panel grows in from nothing over a fading
// backdrop, shrinks away when closed, and is back at its authored scale whenever hidden. Every
// step runs on game time.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace tandem::prompt_motion {

inline constexpr float kGrowSeconds = 1.0f;
inline constexpr float kFadeSeconds = 0.5f;
inline constexpr float kShrinkSeconds = 0.2f;
/// After a close starts, the prompt is hidden this much later.
inline constexpr double kCloseDelaySeconds = 0.3;

inline engine::ui::CanvasGroup* backdropGroup(const engine::Ref<engine::GameObject>& bg) {
    engine::GameObject* o = bg.get();
    return o ? o->getComponent<engine::ui::CanvasGroup>() : nullptr;
}

/// The backdrop fully transparent at once.
inline void hideBackdrop(const engine::Ref<engine::GameObject>& bg) {
    if (engine::ui::CanvasGroup* g = backdropGroup(bg)) {
        engine::Tween::cancelAll(g->gameObject());
        g->setAlpha(0.0f);
    }
}

/// The panel from zero to its authored scale in 1 s (easeOutBack); the backdrop to opaque in 0.5 s.
inline void tweenIn(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::GameObject>& bg) {
    if (engine::GameObject* p = panel.get()) {
        engine::Tween::cancelAll(*p);
        engine::Tween::scaleFrom(*p, engine::Axes::all(0.0f), kGrowSeconds).ease(engine::Ease::OutBack);
    }
    if (engine::ui::CanvasGroup* g = backdropGroup(bg)) engine::Tween::alphaTo(*g, 1.0f, kFadeSeconds);
}

/// The panel to zero in 0.2 s, linear.
inline void shrinkAway(const engine::Ref<engine::GameObject>& panel) {
    if (engine::GameObject* p = panel.get()) {
        engine::Tween::cancelAll(*p);
        engine::Tween::scaleTo(*p, engine::Axes::all(0.0f), kShrinkSeconds).ease(engine::Ease::Linear);
    }
}

/// On hiding: no motion left over, the panel at scale 1 for the next showing.
inline void resetPanel(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::GameObject>& bg) {
    if (engine::GameObject* p = panel.get()) {
        engine::Tween::cancelAll(*p);
        p->transform().setLocalScale(glm::vec3(1.0f));
    }
    if (engine::ui::CanvasGroup* g = backdropGroup(bg)) engine::Tween::cancelAll(g->gameObject());
}

}  // namespace tandem::prompt_motion
