/*
 * Builds the barrel, the crate, the slow-motion gate and the scrolling chevrons from an item's
 * site. Each builder creates a child of the site's parent, adds its mesh or volume and its
 * behaviour component, and returns the object. The barrel and crate also get an effect child, and
 * the gate a camera; these are switched off here and handed to the component by pointer, so they
 * must stay in the same template.
 */
#include "tandem/game/level/LevelTemplateDeckItems.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shapes.h"
#include "engine/render/Texture.h"
#include "tandem/game/level/BeamNG.h"
#include "tandem/game/level/BlastBarrel.h"
#include "tandem/game/level/DestroyInSec.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/MaterialOffset.h"
#include "tandem/game/level/WoodenBox.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace tandem::detail {

namespace {

// Made on the first call and then shared by the scrollers, so a change to this material shows on
// each of them.
engine::render::MaterialPtr chevronMaterial() {
    static engine::render::MaterialPtr m = [] {
        auto mat = engine::render::makeMaterial(Color(1.0f, 0.85f, 0.1f, 0.85f), "chevrons");
        mat->mainTexture =
            engine::render::Texture::stripes(64, 4, Color(1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f), false, 0.45f);
        mat->blend = engine::render::BlendMode::Transparent;
        mat->depthBias = -2.0f;
        mat->lit = false;
        return mat;
    }();
    return m;
}

/// A switched-off child holding a particle effect of `preset`.
engine::GameObject& effect(TemplateContext& b, engine::GameObject& o, const char* name,
                           engine::render::ParticlePreset preset) {
    // Returned still switched on, so the caller can add more components before it calls
    // setActive(false).
    engine::GameObject& fx = b.child(o, name);
    fx.addComponent<engine::render::ParticleSystem>(preset);
    return fx;
}

}  // namespace

engine::GameObject& barrel(TemplateContext& b, const ItemSite& at) {
    // The cylinder is centred on its origin, so half its 1.1 m height lifts the base onto the
    // deck. The yellow band is 2 cm wider in radius, which keeps it proud of the red side.
    engine::GameObject& o = b.child(at.parent, at.name, at.pos + glm::vec3(0.0f, 0.55f, 0.0f), at.s.yaw);
    Mesh m = coloured(shapes::cylinder(0.45f, 1.1f, 10, shapes::Shading::Flat), hexColor(0xc62d1f));
    m.append(coloured(shapes::cylinder(0.47f, 0.15f, 10, shapes::Shading::Flat), hexColor(0xf2c21b)),
             glm::translate(glm::mat4(1.0f), {0, 0.2f, 0}));
    b.addMesh(o, std::move(m), flatMaterial("barrel"));
    o.addComponent<engine::physics::BoxCollider>().setSize({0.9f, 1.1f, 0.9f});
    auto& blast = o.addComponent<BlastBarrel>();
    engine::GameObject& fx = effect(b, o, "Explosion", engine::render::ParticlePreset::Explosion);
    fx.addComponent<DestroyInSec>().sec = 3.0f;
    fx.setActive(false);
    blast.explosionEffect = &fx;
    return o;
}

engine::GameObject& woodenBox(TemplateContext& b, const ItemSite& at) {
    engine::GameObject& o = b.child(at.parent, at.name, at.pos + glm::vec3(0.0f, 0.65f, 0.0f), at.s.yaw);
    const Color frame = hexColor(0x6e4623);
    Mesh m = coloured(shapes::box({1.2f, 1.2f, 1.2f}), hexColor(0xa8743f));
    for (int i = 0; i < 4; ++i) {
        // The index picks the four long edges in turn: 0 is upper left, 1 upper right, 2 lower
        // left, 3 lower right. Each beam reaches 0.58 + 0.06 = 0.64 m from the centre, just inside
        // the 0.65 m lift.
        const float x = i % 2 ? 0.58f : -0.58f, y = i < 2 ? 0.58f : -0.58f;
        m.append(coloured(shapes::box({0.12f, 0.12f, 1.3f}), frame), glm::translate(glm::mat4(1.0f), {x, y, 0}));
    }
    auto& r = b.addMesh(o, std::move(m), flatMaterial("crate"));
    b.trigger(o, {1.3f, 1.3f, 1.3f});
    auto& box = o.addComponent<WoodenBox>();
    box.woodMesh.emplace_back(&r);
    engine::GameObject& fx = effect(b, o, "Splinters", engine::render::ParticlePreset::WoodSplinters);
    fx.setActive(false);
    box.blastEffect = &fx;
    return o;
}

engine::GameObject& slowMotion(TemplateContext& b, const ItemSite& at) {
    // Uses the centre-line position, not at.pos, because the gate spans the whole road and an item
    // offset would push it off one side.
    engine::GameObject& o = b.child(at.parent, at.name, at.s.position, at.s.yaw);
    b.roadGate(o, at.s.width, 2.0f);
    auto& fx = o.addComponent<BeamNG>();
    // Stands 10 m outside the deck edge: on an 8 m deck, x is 4 + 10 = 14. It is aimed after
    // placing, since the direction depends on where it stands.
    engine::GameObject& cam = b.child(o, "effectCam", {at.s.width * 0.5f + 10.0f, 4.0f, 14.0f});
    cam.transform().lookAt(at.s.position + glm::vec3(0.0f, 1.0f, 0.0f));
    cam.addComponent<engine::render::Camera>().fieldOfView = 50.0f;
    cam.setActive(false);
    fx.effectCam = &cam;
    return o;
}

engine::GameObject& scroller(TemplateContext& b, const ItemSite& at) {
    // The slope is taken between points 8 m before and after the item, held within the road: an
    // item at 3 m uses 0 to 11 m.
    const TrackSample& from = b.path->at(std::max(0.0f, at.item.at - 8.0f));
    const TrackSample& to = b.path->at(std::min(b.path->length(), at.item.at + 8.0f));
    engine::GameObject& o = b.child(at.parent, at.name, at.pos + glm::vec3(0.0f, 0.04f, 0.0f));
    const glm::vec3 fwd = glm::normalize(to.position - from.position);
    // quatLookAt points local -z along its argument, so passing -fwd turns local +z along the road
    // and tilts the plane with its slope.
    o.transform().setLocalRotation(glm::quatLookAt(-fwd, glm::vec3(0, 1, 0)));
    const ScrollerSettings& set = settingsOf<ScrollerSettings>(at.item);
    // The texture repeats once per 4 m of length, so a 12 m strip shows three chevron bands and
    // the spacing stays the same for any length.
    b.addMesh(o, shapes::plane({set.width, set.length}, 1, {1.0f, set.length / 4.0f}), chevronMaterial());
    o.addComponent<MaterialOffset>().scrollSpeed = set.speed;
    return o;
}

}  // namespace tandem::detail
