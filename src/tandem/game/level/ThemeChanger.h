#pragma once
// A volume across the road where the look changes to the next themed stretch: it asks the merge
// handler for the next theme and switches the weather. It stays quiet for 3 s after each pass.

#include "engine/core/Component.h"
#include "tandem/game/LevelDefinition.h"

namespace tandem {

class ThemeChanger : public engine::Cloneable<ThemeChanger> {
public:
    NextThemeEnum nextT = NextThemeEnum::desert;
    bool isRain = false;
    bool triggeredtothemechanger = false;

    void onTriggerEnter(const engine::Contact& contact) override;
};

}  // namespace tandem
