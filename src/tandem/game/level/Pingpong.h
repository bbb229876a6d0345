#pragma once
// Pulses its object (a roadside sign): scale 1.2 in x and y over 0.2 s and back, for ever.

#include "engine/core/Component.h"

namespace tandem {

class Pingpong : public engine::Cloneable<Pingpong> {
protected:
    void start() override;
};

}  // namespace tandem
