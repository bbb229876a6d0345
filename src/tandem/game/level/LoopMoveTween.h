#pragma once
// Bobs its object (a buoy) up to local y = 2 over 1 s and back, for ever.

#include "engine/core/Component.h"

namespace tandem {

class LoopMoveTween : public engine::Cloneable<LoopMoveTween> {
public:
    float y = 2.0f;  ///< kept for the editor; the bob always goes to 2

protected:
    void start() override;
};

}  // namespace tandem
