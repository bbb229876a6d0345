#pragma once
// The loading indicator: a spinner turning at 500 degrees a second (clockwise on screen) and
// the caption "Loading" gaining a dot every intervalTime, up to three, then starting over
// (with the default one cycle lasts 1 s). Frame time and waits are game time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tandem {

class LoadingPageA : public engine::Component {
public:
    engine::Ref<engine::ui::Text> LoadingText;
    engine::Ref<engine::GameObject> rotator;
    double intervalTime = 0.2;  ///< seconds between captions; the last one stays twice as long

    /// The caption's message id: "{0}" takes the dots.
    static constexpr const char* kCaption = "Loading{0}";

    /// Degrees about the z axis the spinner turns per second of frame time.
    static constexpr float kSpinDegreesPerSecond = -500.0f;

protected:
    void start() override;
    /// The caption cycle stops with the object; shown again, it starts over.
    void onEnable() override;
    void update() override;

private:
    engine::Routine CaptionCycle();
    bool started_ = false;
};

}  // namespace tandem
