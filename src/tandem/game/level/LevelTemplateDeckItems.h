#pragma once
// Items that stand on the deck itself or span it (built by buildItem in LevelTemplateProps).

#include "tandem/game/level/LevelTemplateProps.h"

namespace tandem::detail {

/// A red barrel with a solid box collider and BlastBarrel, its "Explosion" switched off.
engine::GameObject& barrel(TemplateContext& b, const ItemSite& at);
/// A crate that is only a trigger (it stops nobody): WoodenBox with its "Splinters".
engine::GameObject& woodenBox(TemplateContext& b, const ItemSite& at);
/// A volume across the road with BeamNG and its roadside camera "effectCam", switched off.
engine::GameObject& slowMotion(TemplateContext& b, const ItemSite& at);
/// Scrolling chevrons lying on the deck, pitched with the road (MaterialOffset).
engine::GameObject& scroller(TemplateContext& b, const ItemSite& at);

}  // namespace tandem::detail
