#pragma once
// The garage's first-visit hint: a pointing hand that pulses for 2 s the first time the garage
// is entered, then never again (the stored "handhelp" remembers it was shown).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace tandem {

class UpgradeHandHelp : public engine::Component {
public:
    UpgradeHandHelp() { setTicking(false); }

    /// The hint's root (a scene value); its first child is the hand picture.
    engine::Ref<engine::GameObject> handHelpObj;
    /// The hand picture, found at the first start.
    engine::Ref<engine::GameObject> handImg;

    /// How long the hint stays up (game seconds).
    static constexpr double kShowSeconds = 2.0;

    /// Hides the hint.
    void HideHand();

protected:
    void start() override;
};

}  // namespace tandem
