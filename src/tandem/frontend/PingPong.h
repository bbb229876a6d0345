#pragma once
// A pulse that draws the eye: from its first start the object's scale grows by (X, Y) over
// time_ and shrinks back, for ever (game time).

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace tandem {

class PingPong : public engine::Component {
public:
    PingPong();

    float X = 1.3f;      ///< factor on the local x scale at the top of the pulse
    float Y = 1.3f;      ///< factor on the local y scale
    float time_ = 0.3f;  ///< seconds of each half of the pulse
    engine::Ease effectType = engine::Ease::InOutSine;

protected:
    void start() override;
};

}  // namespace tandem
