/*
 * Slides a texture by an offset worked out from total game time, so no error builds up from frame
 * to frame.
 */
#include "tandem/game/level/MaterialOffset.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace tandem {

void MaterialOffset::start() {
    if (!rampRenderer) rampRenderer = gameObject().getComponent<engine::render::MeshRenderer>();
}

void MaterialOffset::update() {
    // At the default speed of 0.5, the offset after 4 s is -2.
    if (engine::render::MeshRenderer* r = rampRenderer.get())
        r->material().setTextureOffset("_MainTex", {0.0f, -scrollSpeed * static_cast<float>(engine::Time::time())});
}

void MaterialOffset::remapReferences(const engine::CloneMap& map) { map.remap(rampRenderer); }

}  // namespace tandem
