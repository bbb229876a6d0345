#include "engine/render/BlobShadow.h"

#include "engine/core/GameObject.h"

namespace engine::render {

Registry<BlobShadow>& BlobShadow::registry() {
    static Registry<BlobShadow> r;
    return r;
}

BlobShadow::~BlobShadow() { registry().remove(this, slot_.index); }

glm::vec3 BlobShadow::center() const { return transform().position() + offset; }

} // namespace engine::render
