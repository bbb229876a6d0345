#pragma once
// Hides its own mesh when it starts (trigger volumes drawn only while the level is edited).

#include "engine/core/Component.h"

namespace tandem {

class DisableMesh : public engine::Cloneable<DisableMesh> {
protected:
    void start() override;
};

}  // namespace tandem
