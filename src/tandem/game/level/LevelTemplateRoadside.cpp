/*
 * Builds the props that stand on the ground plane, y = 0, beside the raised road. The builders
 * take their ground point from besideRoad and return the item's object, which sits there or,
 * through onPole, above a pole. Still parts such as poles and the shed go into the scenery, while
 * parts driven by a component are drawn by the item's object or a child of it. Pole heights are
 * measured from the deck, so they grow with it.
 */
#include "tandem/game/level/LevelTemplateRoadside.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/Shapes.h"
#include "tandem/game/level/AmbulanceLight.h"
#include "tandem/game/level/CarDoor.h"
#include "tandem/game/level/DoorTrigger.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/LoopMoveTween.h"
#include "tandem/game/level/Pingpong.h"
#include "tandem/game/level/Rotate.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace tandem::detail {

namespace {

/// The ground point of a roadside prop: at least `minOut` beyond the deck's edge, on the side
/// the offset names.
glm::vec3 besideRoad(const ItemSite& at, float minOut) {
    float off = at.item.offset;
    const float edge = at.s.width * 0.5f + minOut;
    // With a 9 m deck and minOut 8 the edge is 12.5: an offset of -3 becomes -12.5, 20 stays 20,
    // and 0 goes to the positive side.
    if (std::abs(off) < edge) off = off < 0.0f ? -edge : edge;
    const glm::vec3 p = at.s.position + at.s.right() * off;
    return {p.x, 0.0f, p.z};
}

/// A pole `height` tall standing on `foot` (into the scenery) and the item's object `above` its
/// top, turned `yaw`.
engine::GameObject& onPole(TemplateContext& b, const ItemSite& at, const Mesh& pole, const glm::vec3& foot,
                           float height, float above, float yaw) {
    // The pole mesh is centred on its origin, hence the lift by half its height. As scenery it
    // stays still when a component moves the returned object.
    b.addScenery(at.item.at, pole, glm::translate(glm::mat4(1.0f), foot + glm::vec3(0, height * 0.5f, 0)));
    return b.child(at.parent, at.name, foot + glm::vec3(0, height + above, 0), yaw);
}

/// A sign board of size `outer` with a panel of size `inner` on its centre.
Mesh board(const glm::vec3& outer, const Color& colour, const glm::vec3& inner, const Color& panel) {
    // The panel has to be thicker than the board to show on both faces: the spinner's 0.25 against
    // 0.2 stands out 2.5 cm on each side.
    Mesh m = coloured(shapes::box(outer), colour);
    m.append(coloured(shapes::box(inner), panel));
    return m;
}

// The zone sits at the road sample and under the item's parent, not under the garage, whose
// position and turn would otherwise shift it.
void doorTrigger(TemplateContext& b, const ItemSite& at, CarDoor& door) {
    engine::GameObject& zone = b.child(at.parent, at.name + "_trigger", at.s.position, at.s.yaw);
    b.roadGate(zone, at.s.width, 30.0f);
    zone.addComponent<DoorTrigger>().door = &door;
}

void flashingLights(TemplateContext& b, engine::GameObject& car) {
    auto& flash = car.addComponent<AmbulanceLight>();
    const char* names[] = {"red", "white", "blue"};
    const Color colours[] = {Color(1.0f, 0.1f, 0.1f, 1.0f), Color(1.0f), Color(0.15f, 0.3f, 1.0f, 1.0f)};
    for (int i = 0; i < 3; ++i) {
        // The lights sit at x = -0.5, 0 and 0.5, half a metre above the lamp boxes of matching
        // colour in policeLights.
        engine::GameObject& l = b.child(car, names[i], {-0.5f + 0.5f * static_cast<float>(i), 2.2f, -0.2f});
        auto& light = l.addComponent<engine::render::Light>(engine::render::LightType::Point);
        light.color = colours[i];
        light.range = 14.0f;
        // Starts dark; the brightness is left to AmbulanceLight, which gets the lights in the
        // order red, white, blue.
        light.intensity = 0.0f;
        flash.lights.emplace_back(&light);
    }
}

}  // namespace

engine::GameObject& door(TemplateContext& b, const ItemSite& at) {
    // This is the centre of a shed 8 m deep, so its front wall stays at least 4 m from the deck's
    // edge.
    const glm::vec3 foot = besideRoad(at, 8.0f);
    const float faceYaw = at.s.yaw + (at.item.offset < 0.0f ? 90.0f : -90.0f);  // the door faces the road
    Mesh shed = coloured(shapes::box({8.0f, 5.0f, 8.0f}), hexColor(0xb9b2a6));
    shed.append(coloured(shapes::box({8.6f, 0.5f, 8.6f}), hexColor(0x7a3b2e)),
                glm::translate(glm::mat4(1.0f), {0, 2.75f, 0}));
    b.addScenery(at.item.at, shed, placeAt(foot + glm::vec3(0, 2.5f, 0), faceYaw));
    engine::GameObject& o = b.child(at.parent, at.name, foot, faceYaw);
    // Hinge on the left jamb of the front wall.
    engine::GameObject& hinge = b.child(o, "Door", {-2.0f, 0.0f, 4.05f});
    Mesh panel = coloured(shapes::box({4.0f, 3.6f, 0.15f}), hexColor(0x4d6e8c));
    // Puts the panel's left edge on the hinge's origin, so that turning about y swings it like a
    // door instead of spinning it about its middle. Closed, it spans x = -2 to 2 of the front
    // wall.
    panel.transform(glm::translate(glm::mat4(1.0f), {2.0f, 1.8f, 0.0f}));
    b.addMesh(hinge, std::move(panel), flatMaterial("door"));
    auto& cd = hinge.addComponent<CarDoor>();
    cd.rotatetype = RotateType::Y;
    doorTrigger(b, at, cd);
    return o;
}

engine::GameObject& policeLights(TemplateContext& b, const ItemSite& at) {
    engine::GameObject& o = b.child(at.parent, at.name, besideRoad(at, 5.0f), at.s.yaw + 20.0f);
    Mesh car = carMesh(hexColor(0xf2f2f2));
    car.append(coloured(shapes::box({0.5f, 0.2f, 0.3f}), hexColor(0xe02020)),
               glm::translate(glm::mat4(1.0f), {-0.5f, 1.7f, -0.2f}));
    car.append(coloured(shapes::box({0.4f, 0.2f, 0.3f}), Color(1.0f)),
               glm::translate(glm::mat4(1.0f), {0.0f, 1.7f, -0.2f}));
    car.append(coloured(shapes::box({0.5f, 0.2f, 0.3f}), hexColor(0x2040e0)),
               glm::translate(glm::mat4(1.0f), {0.5f, 1.7f, -0.2f}));
    b.addMesh(o, std::move(car), flatMaterial("police"));
    flashingLights(b, o);
    return o;
}

engine::GameObject& spinner(TemplateContext& b, const ItemSite& at) {
    const glm::vec3 foot = besideRoad(at, 6.0f);
    // A deck at y = 5 gives an 11 m pole and a board centred at 12.2; its lower edge at 11.1 just
    // clears the pole as it turns.
    const float h = at.s.position.y + 6.0f;
    engine::GameObject& o =
        onPole(b, at, coloured(shapes::cylinder(0.25f, h, 6, shapes::Shading::Flat), hexColor(0x777777)), foot, h, 1.2f,
               at.s.yaw);
    b.addMesh(o, board({4.0f, 2.2f, 0.2f}, hexColor(0xf0a020), {3.4f, 1.6f, 0.25f}, hexColor(0x20303a)),
              flatMaterial("spinner"));
    o.addComponent<Rotate>();
    return o;
}

engine::GameObject& bobber(TemplateContext& b, const ItemSite& at) {
    engine::GameObject& o = b.child(at.parent, at.name, besideRoad(at, 4.0f) + glm::vec3(0.0f, -1.4f, 0.0f));
    // The tween goes on a child, so the item's own object keeps its place while the buoy moves.
    engine::GameObject& buoy = b.child(o, "buoy");
    Mesh m = coloured(shapes::cylinder(0.8f, 1.6f, 8, shapes::Shading::Flat), hexColor(0xe8452c));
    m.append(coloured(shapes::cone(0.6f, 1.2f, 8), Color(1.0f)), glm::translate(glm::mat4(1.0f), {0, 1.4f, 0}));
    b.addMesh(buoy, std::move(m), flatMaterial("buoy"));
    buoy.addComponent<LoopMoveTween>();
    return o;
}

engine::GameObject& pulse(TemplateContext& b, const ItemSite& at) {
    const glm::vec3 foot = besideRoad(at, 3.0f);
    // The board is centred 0.8 above the pole, half its own height, so it rests on the top: with
    // the deck at y = 5 it spans 7.5 to 9.1.
    const float h = at.s.position.y + 2.5f;
    engine::GameObject& o =
        onPole(b, at, coloured(shapes::box({0.2f, h, 0.2f}), hexColor(0x666666)), foot, h, 0.8f, at.s.yaw + 180.0f);
    b.addMesh(o, board({2.4f, 1.6f, 0.15f}, hexColor(0xffd21f), {1.2f, 0.3f, 0.2f}, hexColor(0x202020)),
              flatMaterial("pulse"));
    o.addComponent<Pingpong>();
    return o;
}

engine::GameObject& sign(TemplateContext& b, const ItemSite& at) {
    const glm::vec3 foot = besideRoad(at, 3.0f);
    const float h = at.s.position.y + 3.0f;
    Mesh m = coloured(shapes::box({0.2f, h, 0.2f}), hexColor(0x666666));
    // Lifts everything in the mesh so far, so it must come before the board is appended. The board
    // then overlaps the top 0.2 m of the pole.
    m.transform(glm::translate(glm::mat4(1.0f), {0, h * 0.5f, 0}));
    m.append(coloured(shapes::box({2.6f, 1.4f, 0.12f}), hexColor(0x2f5fb0)),
             glm::translate(glm::mat4(1.0f), {0, h + 0.5f, 0}));
    b.addScenery(at.item.at, m, placeAt(foot, at.s.yaw + 180.0f));
    return b.child(at.parent, at.name, foot, at.s.yaw + 180.0f);
}

}  // namespace tandem::detail
