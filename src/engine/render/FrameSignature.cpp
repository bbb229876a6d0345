/*
 * Feeds cameras, queued renderers, lights, blob shadows and scene settings into one running hash,
 * so that equal inputs in equal order give an equal value. Addresses tell objects apart, and the
 * fields after them catch changes made in place. The fields are listed by hand: a new one that
 * alters the picture has to be added here too, or changing it alone would leave the value as it
 * was.
 */
#include "engine/render/FrameSignature.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"

namespace engine::render {

namespace {

void addCamera(FrameSignature& s, const Camera& c) {
    s.add(&c);
    // The matrices cover position, rotation, field of view, clip planes and aspect, so those
    // fields are not added separately.
    s.add(c.viewMatrix());
    s.add(c.projectionMatrix());
    s.add(static_cast<int>(c.clearFlags));
    s.add(c.backgroundColor);
    s.add(c.cullingMask);
    for (float d : c.layerCullDistances) s.add(d);
    s.add(c.depth);
    s.add(c.rect);
    s.add(c.targetTexture.get());
    if (c.targetTexture) s.add(c.targetTexture->size());
}

void addMaterial(FrameSignature& s, const Material& m) {
    s.add(&m);
    s.add(m.color);
    s.add(m.mainTexture.get());
    // The pointer stays the same when a texture's contents change in place; the revision is there
    // to show that.
    if (m.mainTexture) s.add(m.mainTexture->revision());
    s.add(m.mainTextureScale);
    s.add(m.mainTextureOffset);
    s.add(m.emission);
    s.add(static_cast<int>(m.blend));
    s.add(m.lit);
    s.add(m.flatShading);
    s.add(m.doubleSided);
    s.add(m.fog);
    s.add(m.receiveShadows);
    s.add(m.specular);
    s.add(m.depthBias);
    s.add(m.renderQueue);
}

void addSettings(FrameSignature& s, const RenderSettings& rs) {
    s.add(rs.fog);
    s.add(static_cast<int>(rs.fogMode));
    s.add(rs.fogColor);
    s.add(rs.fogDensity);
    s.add(rs.fogStartDistance);
    s.add(rs.fogEndDistance);
    s.add(static_cast<int>(rs.ambientMode));
    s.add(rs.ambientSkyColor);
    s.add(rs.ambientEquatorColor);
    s.add(rs.ambientGroundColor);
    s.add(rs.ambientIntensity);
    const SkyMaterial* sky = rs.skybox.get();
    s.add(sky);
    // Without a sky the null pointer alone is hashed, so removing or adding one still changes the
    // value.
    if (!sky) return;
    s.add(sky->topColor);
    s.add(sky->horizonColor);
    s.add(sky->bottomColor);
    s.add(sky->topExponent);
    s.add(sky->bottomExponent);
    s.add(sky->sunSize);
    s.add(sky->sunIntensity);
    s.add(sky->horizonFog);
    s.add(sky->lowestElevation);
}

}  // namespace

void addSceneToSignature(FrameSignature& s, const RenderQueue& queue, bool& alwaysChanges) {
    for (const Camera* c : Camera::allCameras()) addCamera(s, *c);
    const auto& worlds = queue.worlds();
    const auto& renderers = queue.renderers();
    s.add(worlds.size());
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Both lists share one index, so the queue must be filled first and keep them in step.
        // Each queued renderer must also have a mesh, since its revision is read without a null
        // check.
        const MeshRenderer& r = *renderers[i];
        s.add(&r);
        s.add(worlds[i].model);
        s.add(worlds[i].layer);
        s.add(r.maxDrawDistance);
        s.add(r.mesh.get());
        s.add(r.mesh->revision());
        for (const MaterialPtr& m : r.materials)
            if (m) addMaterial(s, *m);
    }
    for (const Light* l : Light::all()) {
        s.add(l);
        s.add(static_cast<int>(l->type));
        s.add(l->color);
        s.add(l->intensity);
        s.add(l->range);
        s.add(l->transform().position());
        s.add(l->direction());
        s.add(l->gameObject().layer());
    }
    for (const BlobShadow* b : BlobShadow::all()) {
        s.add(b);
        // The centre already combines position and offset, so a move of the object shows here
        // without its transform.
        s.add(b->center());
        s.add(b->radius);
        s.add(b->strength);
        s.add(b->fadeHeight);
    }
    // Particles are not hashed; one live particle is enough to set the flag. It is never cleared
    // here, so the caller has to start it at false.
    for (const ParticleSystem* p : ParticleSystem::all())
        if (!p->particles().empty()) alwaysChanges = true;
    addSettings(s, RenderSettings::current());
}

}  // namespace engine::render
