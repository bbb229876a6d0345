/*
 * Two fades schedule each other through named delayed calls, and both go through fadeTo, which
 * cancels the running tween before it starts the next.
 */
#include "tandem/frontend/CrossFadeLogo.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace tandem {

CrossFadeLogo::CrossFadeLogo() { setTicking(false); }

void CrossFadeLogo::onEnable() {
    image_ = gameObject().getComponent<engine::ui::Image>();
    fade_.cancel();
    if (auto* img = image_.get()) img->setAlpha(0.0f);
}

void CrossFadeLogo::start() {
    invoke("FadeIn", startDelay, [this] { FadeIn(); });
}

void CrossFadeLogo::FadeIn() {
    fadeTo(alpha);
    // The wait counts from the start of this fade, not its end, so a startDelay shorter than
    // duration cuts the fade off.
    if (isLoopType) invoke("FadeOut", startDelay, [this] { FadeOut(); });
}

void CrossFadeLogo::FadeOut() {
    fadeTo(0.0f);
    invoke("FadeIn", startDelay, [this] { FadeIn(); });
}

void CrossFadeLogo::fadeTo(float value) {
    fade_.cancel();
    if (auto* img = image_.get()) fade_ = engine::Tween::alphaTo(*img, value, duration).ignoreTimeScale();
}

}  // namespace tandem
