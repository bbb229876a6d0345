/*
 * Builds a new tween from the current field values at each enable and keeps its handle for the
 * disable to cancel, so changed settings take effect at the next enable.
 */
#include "tandem/game/level/AnimationPlayer.h"

namespace tandem {

void AnimationPlayer::onEnable() {
    tween_ = kind == Kind::Rotate ? engine::Tween::rotateTo(*this, engine::Space::Local, engine::Axes(to), seconds)
                                  : engine::Tween::moveTo(*this, engine::Space::Local, engine::Axes(to), seconds);
    tween_.ease(ease).loop(loop, loop == engine::LoopKind::None ? 1 : -1);
    played = true;
}

void AnimationPlayer::onDisable() { tween_.cancel(); }

}  // namespace tandem
