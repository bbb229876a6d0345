/*
 * Fades a text or image by chaining delayed calls: onEnable schedules FadeIn, and with `loop`
 * FadeIn and FadeOut schedule each other until onDisable cancels them.
 */
#include "tandem/frontend/CrossFade.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tandem {

CrossFade::CrossFade() { setTicking(false); }

void CrossFade::awake() {
    image_ = gameObject().getComponent<engine::ui::Image>();
    text_ = gameObject().getComponent<engine::ui::Text>();
}

engine::AlphaTarget* CrossFade::target() const {
    if (auto* t = text_.get()) return t;
    return image_.get();
}

void CrossFade::onEnable() {
    cancelInvoke();
    fade_.cancel();
    if (engine::AlphaTarget* t = target()) t->setAlpha(0.0f);
    invoke("FadeIn", delayTime, [this] { FadeIn(); });
}

void CrossFade::onDisable() {
    cancelInvoke();
    fadeTo(1.0f);
}

void CrossFade::FadeIn() {
    fadeTo(1.0f);
    if (loop) invoke("FadeOut", waitTime, [this] { FadeOut(); });
}

void CrossFade::FadeOut() {
    fadeTo(0.0f);
    // With the default times a looping object starts fading in at 0.5 s, out at 1.5 s and in again
    // at 2.0 s.
    invoke("FadeIn", duration, [this] { FadeIn(); });
}

void CrossFade::fadeTo(float alpha) {
    // Stops the running fade first, so two fades do not pull the opacity in different directions.
    fade_.cancel();
    engine::AlphaTarget* t = target();
    if (!t) return;
    fade_ = engine::Tween::alphaTo(*t, alpha, duration).ignoreTimeScale();
}

}  // namespace tandem
