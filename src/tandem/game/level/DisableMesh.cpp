/*
 * Switches off the renderer on its own object at start; child objects are not touched.
 */
#include "tandem/game/level/DisableMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace tandem {

void DisableMesh::start() {
    if (auto* r = gameObject().getComponent<engine::render::MeshRenderer>()) r->setEnabled(false);
}

}  // namespace tandem
