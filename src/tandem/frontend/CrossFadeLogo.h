#pragma once
// An image (a logo, a badge) that fades in once, `startDelay` after it first starts, and with
// `isLoopType` keeps pulsing between 0 and `alpha`, `startDelay` apart. Each show sets it to
// opacity 0; only the first start schedules a fade in, so once shown again it comes back only
// through a running loop. Fades on real time, waits on game time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Image;
}

namespace tandem {

class CrossFadeLogo : public engine::Component {
public:
    CrossFadeLogo();

    float alpha = 1.0f;       ///< opacity a fade in reaches
    float duration = 1.0f;    ///< real seconds of each fade
    float startDelay = 1.0f;  ///< game seconds before the first fade in, and between fades when looping
    bool isLoopType = false;

protected:
    void onEnable() override;
    void start() override;

private:
    void FadeIn();
    void FadeOut();
    void fadeTo(float value);

    engine::Ref<engine::ui::Image> image_;
    engine::TweenHandle fade_;
};

}  // namespace tandem
