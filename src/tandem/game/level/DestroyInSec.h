#pragma once
// Destroys its object `sec` game seconds after it starts (spent effects).

#include "engine/core/Component.h"

namespace tandem {

class DestroyInSec : public engine::Cloneable<DestroyInSec> {
public:
    float sec = 2.0f;

protected:
    void start() override;
};

}  // namespace tandem
