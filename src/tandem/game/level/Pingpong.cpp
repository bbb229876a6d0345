/*
 * Starts one endless tween on the x and y scale, leaving z alone.
 */
#include "tandem/game/level/Pingpong.h"

#include "engine/tween/Tween.h"

namespace tandem {

void Pingpong::start() {
    engine::Tween::scaleTo(*this, engine::Axes::xy(1.2f, 1.2f), 0.2f)
        .ease(engine::Ease::InQuad)
        .loop(engine::LoopKind::PingPong, -1);
}

}  // namespace tandem
