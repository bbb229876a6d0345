#pragma once
// A text or image that fades in each time it is shown, and with `loop` keeps blinking: fade
// in, `waitTime` later fade out, `duration` after that fade in again. The fades run on real
// time (they go on behind a pause); the waits between them on game time. Works on the
// object's text when it has one, otherwise on its image.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class AlphaTarget;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class CrossFade : public engine::Component {
public:
    CrossFade();

    float duration = 0.5f;   ///< real seconds of each fade
    float delayTime = 0.5f;  ///< game seconds from being shown to the first fade in
    float waitTime = 1.0f;   ///< game seconds from a fade in starting to the fade out (loop only)
    bool loop = false;

    /// What fades: the text, else the image, else nothing.
    engine::AlphaTarget* target() const;

protected:
    void awake() override;
    /// Opacity 0 at once, the fade in `delayTime` later. A blink left from an earlier show
    /// is dropped first, so showing the object again never runs two blinks at once.
    void onEnable() override;
    /// Back to full opacity over `duration`; the blink stops until the next show.
    void onDisable() override;

private:
    void FadeIn();
    void FadeOut();
    void fadeTo(float alpha);

    engine::Ref<engine::ui::Image> image_;
    engine::Ref<engine::ui::Text> text_;
    engine::TweenHandle fade_;
};

}  // namespace tandem
