/*
 * Adds the offset unrotated, so turning the object never swings the blob.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/GameObject.h"

namespace engine::render {

glm::vec3 BlobShadow::center() const { return transform().position() + offset; }

}  // namespace engine::render
