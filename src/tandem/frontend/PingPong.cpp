/*
 * Starts one endless ping-pong scale tween; the tween does the work, so ticking is off.
 */
#include "tandem/frontend/PingPong.h"

#include "engine/tween/Tween.h"

namespace tandem {

PingPong::PingPong() { setTicking(false); }

void PingPong::start() {
    engine::Tween::scaleBy(gameObject(), engine::Axes::xy(X, Y), time_)
        .ease(effectType)
        .loop(engine::LoopKind::PingPong);
}

}  // namespace tandem
