#pragma once
// Makes a promotion button noticeable: `startAfter` seconds after it starts, its object scales
// to (x, y) and back for ever, each leg `time` seconds. Runs on real time, so the button keeps
// pulsing on paused pages (behind the exit page, for one).

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace tandem {

class PingPongAdsButtons : public engine::Component {
public:
    PingPongAdsButtons() { setTicking(false); }

    /// The scale the pulse reaches.
    float x = 1.1f, y = 1.1f;
    /// Seconds of one leg (there or back).
    float time = 0.5f;
    /// Kept as configured; the pulse has no pause between legs.
    float delay = 0.5f;
    /// Real seconds after start before the pulse begins.
    float startAfter = 2.0f;
    /// Curve of each leg.
    engine::Ease easetype = engine::Ease::InOutSine;

    /// Begins the endless pulse now (a running one starts over).
    void PingPongAnim();

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine StartAfterRoutine();
    engine::TweenHandle pulse_;
};

}  // namespace tandem
