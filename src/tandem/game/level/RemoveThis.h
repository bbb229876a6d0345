#pragma once
// RemoveObject switches its object off removeTime game seconds later.

#include "engine/core/Component.h"

namespace tandem {

class RemoveThis : public engine::Cloneable<RemoveThis> {
public:
    float removeTime = 1.0f;

    void RemoveObject();
};

}  // namespace tandem
