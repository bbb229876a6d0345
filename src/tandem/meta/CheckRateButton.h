#pragma once
// Put on a rate button: each time the button is shown it hides itself again once the game has
// been rated ("ratedone" is 1).

#include "engine/core/Component.h"

namespace tandem {

class CheckRateButton : public engine::Component {
public:
    CheckRateButton() { setTicking(false); }

protected:
    void onEnable() override;
};

}  // namespace tandem
