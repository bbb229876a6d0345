#pragma once
// Props that stand on the ground beyond the edge of the deck, on the side their offset names
// however small it is (built by buildItem in LevelTemplateProps).

#include "tandem/game/level/LevelTemplateProps.h"

namespace tandem::detail {

/// A garage facing the road whose "Door" (CarDoor) opens when the player enters the 30 m
/// trigger "<name>_trigger" across the road (DoorTrigger).
engine::GameObject& door(TemplateContext& b, const ItemSite& at);
/// A police car whose "red", "white" and "blue" point lights flash (AmbulanceLight).
engine::GameObject& policeLights(TemplateContext& b, const ItemSite& at);
/// A sign spinning (Rotate) on a pole 6 m above the deck's height.
engine::GameObject& spinner(TemplateContext& b, const ItemSite& at);
/// A buoy bobbing on the water (LoopMoveTween on its child "buoy").
engine::GameObject& bobber(TemplateContext& b, const ItemSite& at);
/// A yellow sign pulsing (Pingpong) on a pole.
engine::GameObject& pulse(TemplateContext& b, const ItemSite& at);
/// A plain sign: pole and board go into the scenery, the object only marks the spot.
engine::GameObject& sign(TemplateContext& b, const ItemSite& at);

}  // namespace tandem::detail
