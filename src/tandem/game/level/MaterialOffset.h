#pragma once
// Scrolls the main texture of its renderer (chevrons on a ramp) by scrollSpeed per game second.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::render {
class MeshRenderer;
}

namespace tandem {

class MaterialOffset : public engine::Cloneable<MaterialOffset> {
public:
    float scrollSpeed = 0.5f;
    engine::Ref<engine::render::MeshRenderer> rampRenderer;  ///< its own renderer when not set

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void start() override;
    void update() override;
};

}  // namespace tandem
