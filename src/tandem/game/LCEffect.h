#pragma once
// The celebration at the finish: switches its effect objects on when a vehicle arrives and,
// 5 s later, off again, stopping both vehicles.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <vector>

namespace tandem {

class LCEffect : public engine::Cloneable<LCEffect> {
public:
    static inline engine::InstanceSlot<LCEffect> instance;
    std::vector<engine::Ref<engine::GameObject>> levelCompleteEffect;

    void ShowLevelCompleteEffect();
    void HideLevelCompleteEffect();

    void awake() override;
};

}  // namespace tandem
