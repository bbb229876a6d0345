/*
 * Starts one endless linear tween on the local height, so no update is needed.
 */
#include "tandem/game/level/LoopMoveTween.h"

#include "engine/tween/Tween.h"

namespace tandem {

void LoopMoveTween::start() {
    engine::Tween::moveTo(*this, engine::Space::Local, engine::Axes::y(2.0f), 1.0f)
        .ease(engine::Ease::Linear)
        .loop(engine::LoopKind::PingPong, -1);
}

}  // namespace tandem
