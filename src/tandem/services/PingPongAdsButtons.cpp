/*
 * Waits startAfter real seconds and then runs an endless scale tween, whose handle in pulse_ lets
 * a restart or the object's destruction cancel it.
 */
#include "tandem/services/PingPongAdsButtons.h"

#include "engine/core/GameObject.h"

namespace tandem {

void PingPongAdsButtons::start() { runAsync(StartAfterRoutine()); }

engine::Routine PingPongAdsButtons::StartAfterRoutine() {
    co_await engine::WaitForRealSeconds{startAfter};
    PingPongAnim();
}

void PingPongAdsButtons::PingPongAnim() {
    // Cancelling first keeps two endless loops from scaling the same object.
    pulse_.cancel();
    pulse_ = engine::Tween::scaleTo(gameObject(), engine::Axes::xy(x, y), time)
                 .ease(easetype)
                 .loop(engine::LoopKind::PingPong)
                 .ignoreTimeScale();
}

void PingPongAdsButtons::onDestroy() { pulse_.cancel(); }

}  // namespace tandem
