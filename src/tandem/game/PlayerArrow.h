#pragma once
// An arrow over the player's vehicle, shown only in the chained mode.

#include "engine/core/Component.h"

namespace tandem {

class PlayerArrow : public engine::Cloneable<PlayerArrow> {
public:
    /// Shows the arrow in the chained mode, hides it in the race mode.
    void CheckArrow();

    void start() override;
};

}  // namespace tandem
