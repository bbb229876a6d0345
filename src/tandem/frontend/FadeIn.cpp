/*
 * Lowers the opacity of a black image frame by frame, then switches its object off.
 */
#include "tandem/frontend/FadeIn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace tandem {

void FadeIn::awake() {
    image_ = gameObject().getComponent<engine::ui::Image>();
    paint();
}

void FadeIn::update() {
    if (engine::Time::timeSinceLevelLoad() < fadeInTime) {
        // A fadeInTime of 0 fails the test above, so this never divides by zero.
        opacity -= static_cast<float>(engine::Time::deltaTime()) / fadeInTime;
        paint();
    } else {
        gameObject().setActive(false);
    }
}

void FadeIn::paint() {
    if (auto* img = image_.get()) img->setColor({0.0f, 0.0f, 0.0f, opacity});
}

}  // namespace tandem
