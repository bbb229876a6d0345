#pragma once
// The land around a level's road: the "Ground" under the whole track and the theme's dressing
// scattered beside the road (trees, cacti, rocks, snowy pines, islands, buildings, lamps).

namespace tandem::detail {

struct TemplateContext;

/// "Ground", tagged "Ground": a box collider whose top is at height 0 under the whole track and
/// 700 m beyond it, and the ground plane, each part coloured after the nearest stretch's theme.
void buildGround(TemplateContext& b);
/// The theme's props scattered on both sides of the road (`propDensity` of them per 7 m and
/// side, at most), clear of other stretches of road and of the keep-clear spots; merged into
/// the scenery. The same level always gets the same props.
void scatterScenery(TemplateContext& b);

}  // namespace tandem::detail
