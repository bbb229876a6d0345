#pragma once
// The moving hazards of a level (built by buildItem in LevelTemplateProps): traffic and trains
// on the ground below the road, and the swinging sign and wrecking ball over it.

#include "tandem/game/level/LevelTemplateProps.h"

namespace tandem::detail {

/// A ground road along the level's z axis centred at the item, with Traffic cars shuttling
/// between its two end triggers; the road is kept clear of piers and props.
engine::GameObject& traffic(TemplateContext& b, const ItemSite& at);
/// A line crossing under the road at right angles: the MoveTrain "Train" rolls in from one side
/// and stops at the barrier "trainStoperAnim" once it has passed the "TrainCube".
engine::GameObject& train(TemplateContext& b, const ItemSite& at);
/// A sign hanging from a gantry 9 m over the deck that starts swinging across the road
/// (AnimationPlayer) when the player comes under it ("animstart").
engine::GameObject& obstacle(TemplateContext& b, const ItemSite& at);
/// A wrecking ball (RotateObject) swinging across the road from a gantry 11 m up, well above
/// the cars and the chain.
engine::GameObject& pendulum(TemplateContext& b, const ItemSite& at);

}  // namespace tandem::detail
