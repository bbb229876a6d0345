#pragma once
// The volumes across a level's road: the finish "LC" under its chequered arch, the chained
// mode's checkpoints and the theme changers.

namespace tandem::detail {

struct TemplateContext;

/// "Finish", tagged "LC": a trigger across the road's end, under a chequered arch.
void buildFinish(TemplateContext& b);
/// "Checkpoints/Checkpoint_k": CheckTrigger volumes with their hidden arch "LevelComplete_".
void buildCheckpoints(TemplateContext& b);
/// "ThemeChangers/ThemeChanger_k": ThemeChanger volumes, in the order of the level file.
void buildThemeChangers(TemplateContext& b);

}  // namespace tandem::detail
