/*
 * Builds the moving hazards: traffic and a train at ground level, and a sign and a ball hung from
 * gantries over the deck. Static parts such as road strips, rails and gantries are merged into the
 * context's scenery in level coordinates, while moving parts become objects with their own mesh
 * and component. Traffic and train also add their ground to the keep-clear list, so they must be
 * built before whatever consults it. The train is assembled in sequence: line, wagons, then the
 * barrier, which needs the wagons' mover.
 */
#include "tandem/game/level/LevelTemplateHazards.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Shapes.h"
#include "tandem/game/level/AnimationPlayer.h"
#include "tandem/game/level/animstart.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/MoveTrain.h"
#include "tandem/game/level/RotateObject.h"
#include "tandem/game/level/Traffic.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace tandem::detail {

namespace {

constexpr float kTrainBarrierAt = 22.0f;  // metres from the crossing to the barrier, along the line

/// A kinematic body with a box collider: moved by its component, it still pushes cars.
void kinematicBox(engine::GameObject& o, const glm::vec3& size, const glm::vec3& centre) {
    o.addComponent<engine::physics::RigidBody>().setKinematic(true);
    auto& box = o.addComponent<engine::physics::BoxCollider>();
    box.setSize(size);
    box.setCenter(centre);
}

void trafficTrigger(TemplateContext& b, engine::GameObject& road, const char* name, float z) {
    // The tag equals the object name, so renaming a trigger also changes its tag. The 8 m width
    // matches the ground strip.
    engine::GameObject& t = b.child(road, name, {0.0f, 1.0f, z});
    t.setTag(name);
    b.trigger(t, {8.0f, 3.0f, 2.0f});
}

void trafficCar(TemplateContext& b, engine::GameObject& road, const TrackItem& item, int i) {
    static const std::uint32_t paints[] = {0x2f6fd6, 0xe0b020, 0x30a050, 0xd04a3a, 0xeeeeee, 0x7a4fc9};
    const TrafficSettings& set = settingsOf<TrafficSettings>(item);
    // Cars are spread from -40% of the length in even steps over 80% of it: with length 100 and 4
    // cars, z is -40, -20, 0 and 20. That keeps them between the end triggers at plus and minus
    // 50. The max guards the division against a count of zero.
    const float z =
        -set.length * 0.4f + set.length * 0.8f * static_cast<float>(i) / static_cast<float>(std::max(1, set.cars));
    // Even cars take the lane at x = 2 and odd ones the lane at x = -2.
    engine::GameObject& car = b.child(road, "trafficCar_" + std::to_string(i), {i % 2 ? -2.0f : 2.0f, 0.1f, z});
    car.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    // The model lies nose down along -y, roof along +z, as the shuttle turns it.
    const int paint = (static_cast<int>(item.at) % 6 + i) % 6;
    Mesh m = carMesh(hexColor(paints[paint]));
    // This quarter turn of the mesh is undone by the object's -90 degrees about x, so the car
    // stands upright on the road. Change both together.
    m.transform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1, 0, 0}));
    b.addMesh(car, std::move(m), flatMaterial("traffic"));
    car.addComponent<Traffic>().speed = set.speed;
    // Sized in the turned frame: the 4.2 m length lies along y and the 1.6 m height along z, with
    // the centre 0.8 up z so that the box starts at the road surface.
    kinematicBox(car, {1.8f, 4.2f, 1.6f}, {0.0f, 0.0f, 0.8f});
}

/// The track on the ground along the line, kept clear of piers and props.
void trainLine(TemplateContext& b, const ItemSite& at, const glm::vec3& centre, float lineYaw) {
    // The spots are 10 m apart, so a point on the line can be 5 m from the nearest one; a
    // nearKeptClear query needs a larger radius to leave no gaps.
    for (float d = -160.0f; d <= 160.0f; d += 10.0f) b.keepClear.push_back(centre + at.s.right() * d);
    const Color steel = hexColor(0x9aa0a6);
    // The 340 m length runs along local z; lineYaw, 90 degrees from the road's heading, lays it
    // across the road.
    Mesh rails = coloured(shapes::box({4.0f, 0.12f, 340.0f}), hexColor(0x6b5a48));
    rails.append(coloured(shapes::box({0.15f, 0.2f, 340.0f}), steel),
                 glm::translate(glm::mat4(1.0f), {-0.75f, 0.12f, 0}));
    rails.append(coloured(shapes::box({0.15f, 0.2f, 340.0f}), steel),
                 glm::translate(glm::mat4(1.0f), {0.75f, 0.12f, 0}));
    b.addScenery(at.item.at, rails, placeAt(centre + glm::vec3(0, 0.06f, 0), lineYaw));
}

/// Four wagons 150 m out along the line, driven towards the crossing.
MoveTrain& trainWagons(TemplateContext& b, engine::GameObject& o, const glm::vec3& across, float lineYaw, float speed) {
    engine::GameObject& wagons = b.child(o, "Train", -across * 150.0f + glm::vec3(0.0f, 0.2f, 0.0f), lineYaw);
    Mesh m;
    for (int w = 0; w < 4; ++w) {
        const Color c = w == 0 ? hexColor(0xc0392b) : hexColor(0x34607a);
        // Wagons are 12 m long at a 13 m pitch, leaving 1 m gaps. The red one sits at the origin
        // and leads, with the others trailing along -z.
        m.append(coloured(shapes::box({2.8f, 3.2f, 12.0f}), c),
                 glm::translate(glm::mat4(1.0f), {0, 1.8f, -13.0f * static_cast<float>(w)}));
    }
    b.addMesh(wagons, std::move(m), flatMaterial("train"));
    auto& mover = wagons.addComponent<MoveTrain>();
    mover.moveUnitsperSeccond = across * speed;
    // The velocity is already a world direction; applied in local space, it would be turned by
    // lineYaw a second time.
    mover.space = engine::Space::World;
    // Fitted to the leading wagon, whose centre is 1.8 m above the object's origin.
    kinematicBox(wagons, {2.8f, 3.2f, 12.0f}, {0.0f, 1.8f, 0.0f});
    return mover;
}

/// The "TrainCube" 5 s of travel plus a margin before the barrier, and the barrier's post and
/// arm, which the train lowers when it passes the cube.
void trainBarrier(TemplateContext& b, engine::GameObject& o, const ItemSite& at, const glm::vec3& centre, float lineYaw,
                  MoveTrain& mover) {
    const glm::vec3 across = at.s.right();
    const float speed = settingsOf<TrainSettings>(at.item).speed;
    engine::GameObject& cube =
        b.child(o, "TrainCube", -across * (kTrainBarrierAt + speed * 5.0f) + glm::vec3(0, 2.0f, 0), lineYaw);
    cube.setTag("TrainCube");
    b.trigger(cube, {6.0f, 5.0f, 2.0f});
    engine::GameObject& post = b.child(o, "Barrier", -across * kTrainBarrierAt + at.s.forward() * 3.5f, lineYaw);
    // The post's local position is relative to the hazard object, which sits unturned at centre;
    // adding centre gives the level coordinates that scenery needs. The extra 0.7 is half the
    // post's height.
    b.addScenery(at.item.at, coloured(shapes::box({0.4f, 1.4f, 0.4f}), hexColor(0x444444)),
                 placeAt(post.transform().localPosition() + centre + glm::vec3(0, 0.7f, 0), lineYaw));
    engine::GameObject& arm = b.child(post, "trainStoperAnim", {0.0f, 1.3f, 0.0f});
    arm.transform().setLocalEulerAngles({0.0f, 0.0f, 80.0f});
    Mesh armMesh = coloured(shapes::box({6.0f, 0.25f, 0.25f}), hexColor(0xe03030));
    // Moves the 6 m arm so that one end lies on the origin; without this it would turn about its
    // middle instead of its hinge.
    armMesh.transform(glm::translate(glm::mat4(1.0f), {-3.0f, 0, 0}));
    b.addMesh(arm, std::move(armMesh), flatMaterial("barrier"));
    auto& anim = arm.addComponent<AnimationPlayer>();
    anim.to = {0.0f, 0.0f, 0.0f};
    anim.seconds = 1.5f;
    // Left disabled so that the arm keeps its 80 degree start angle until the player is enabled;
    // it then turns to 0 in 1.5 s.
    anim.setEnabled(false);
    mover.trainStoperAnim = &arm;
}

/// Two posts beside the road and a beam `height` over the deck, into the scenery.
void gantry(TemplateContext& b, float distance, const TrackSample& s, float height) {
    const Color steel = hexColor(0x6d737a);
    const float x = s.width * 0.5f + 1.2f;
    Mesh g;
    for (int side = -1; side <= 1; side += 2) {
        const glm::vec3 foot = s.position + s.right() * (static_cast<float>(side) * x);
        // Posts rise from ground level at y = 0: with the deck at 6 m and a height of 9, each is
        // 15 m tall and centred at 7.5.
        const float top = s.position.y + height;
        g.append(coloured(shapes::box({0.5f, top, 0.5f}), steel), placeAt({foot.x, top * 0.5f, foot.z}, s.yaw));
    }
    g.append(coloured(shapes::box({2.0f * x + 0.5f, 0.5f, 0.5f}), steel),
             placeAt(s.position + glm::vec3(0, height, 0), s.yaw));
    // The parts were placed in level coordinates above, so they are merged with an identity
    // matrix.
    b.addScenery(distance, g, glm::mat4(1.0f));
}

/// The pivot of an overhanging hazard: under a gantry `height` over the deck at the item.
engine::GameObject& gantryPivot(TemplateContext& b, const ItemSite& at, float height, float roll) {
    gantry(b, at.item.at, at.s, height);
    // Hangs over the centre line, whatever the item's offset, because the gantry is built
    // symmetrically about it.
    engine::GameObject& pivot = b.child(at.parent, at.name, at.s.position + glm::vec3(0, height, 0));
    pivot.transform().setLocalEulerAngles({0.0f, at.s.yaw, roll});
    return pivot;
}

}  // namespace

engine::GameObject& traffic(TemplateContext& b, const ItemSite& at) {
    // The cars turn round in world axes, so their road runs along the level's z axis.
    const TrafficSettings& set = settingsOf<TrafficSettings>(at.item);
    const glm::vec3 centre{at.pos.x, 0.0f, at.pos.z};
    engine::GameObject& o = b.child(at.parent, at.name, centre);
    // Added on its own because the 10 m steps can miss the middle: for a length of 45 they run
    // -22.5, -12.5, -2.5, 7.5, 17.5.
    b.keepClear.push_back(centre);
    for (float dz = -set.length * 0.5f; dz <= set.length * 0.5f; dz += 10.0f)
        b.keepClear.push_back(centre + glm::vec3(0.0f, 0.0f, dz));
    // The strip runs 5 m past the trigger at each end, leaving road under cars that turn there.
    Mesh strip = coloured(shapes::box({8.0f, 0.1f, set.length + 10.0f}), hexColor(0x3a3b3e));
    b.addScenery(at.item.at, strip, glm::translate(glm::mat4(1.0f), {centre.x, 0.05f, centre.z}));
    trafficTrigger(b, o, "TrafficTrigger1", set.length * 0.5f);
    trafficTrigger(b, o, "TrafficTrigger2", -set.length * 0.5f);
    for (int i = 0; i < set.cars; ++i) trafficCar(b, o, at.item, i);
    return o;
}

engine::GameObject& train(TemplateContext& b, const ItemSite& at) {
    const float lineYaw = at.s.yaw + 90.0f;
    const glm::vec3 centre{at.pos.x, 0.0f, at.pos.z};
    engine::GameObject& o = b.child(at.parent, at.name, centre);
    trainLine(b, at, centre, lineYaw);
    MoveTrain& mover = trainWagons(b, o, at.s.right(), lineYaw, settingsOf<TrainSettings>(at.item).speed);
    trainBarrier(b, o, at, centre, lineYaw, mover);
    return o;
}

engine::GameObject& obstacle(TemplateContext& b, const ItemSite& at) {
    const float height = 9.0f;
    engine::GameObject& pivot = gantryPivot(b, at, height, -25.0f);
    Mesh board = coloured(shapes::box({5.0f, 1.6f, 0.25f}), hexColor(0x1f7a3d));
    board.append(coloured(shapes::box({0.1f, 2.0f, 0.1f}), hexColor(0x555555)),
                 glm::translate(glm::mat4(1.0f), {0, 0.9f, 0}));
    // Hangs the finished board below the origin, since the object swings about that point. Its
    // lower edge is 3.4 m down, or 5.6 m over the deck when level.
    board.transform(glm::translate(glm::mat4(1.0f), {0, -2.6f, 0}));
    b.addMesh(pivot, std::move(board), flatMaterial("gantrySign"));
    auto& anim = pivot.addComponent<AnimationPlayer>();
    // The target is a full set of angles, so the yaw is repeated; leaving it at 0 would twist the
    // sign while it swings. The roll goes from the pivot's -25 to 25 and back.
    anim.to = {0.0f, at.s.yaw, 25.0f};
    anim.seconds = settingsOf<ObstacleSettings>(at.item).time;
    anim.loop = engine::LoopKind::PingPong;
    // In the pivot's frame the 30 m deep box spans z from -27 to 3, so it is entered well before
    // the sign.
    engine::GameObject& zone = b.child(pivot, "animstart", {0.0f, -height + 2.0f, -12.0f});
    b.trigger(zone, {at.s.width + 6.0f, 8.0f, 30.0f});
    zone.addComponent<animstart>();
    return pivot;
}

engine::GameObject& pendulum(TemplateContext& b, const ItemSite& at) {
    engine::GameObject& pivot = gantryPivot(b, at, 11.0f, 0.0f);
    Mesh m = coloured(shapes::cylinder(0.08f, 3.5f, 5, shapes::Shading::Flat), hexColor(0x444444));
    m.transform(glm::translate(glm::mat4(1.0f), {0, -1.75f, 0}));
    // The ball's centre is 4.2 m down, so its top overlaps the 3.5 m cable by 0.3 m and its lowest
    // point is 11 - 5.2 = 5.8 m over the deck.
    m.append(coloured(shapes::sphere(1.0f, 10, 7, shapes::Shading::Flat), hexColor(0x2a2a2a)),
             glm::translate(glm::mat4(1.0f), {0, -4.2f, 0}));
    b.addMesh(pivot, std::move(m), flatMaterial("pendulum"));
    auto& rot = pivot.addComponent<RotateObject>();
    const PendulumSettings& set = settingsOf<PendulumSettings>(at.item);
    rot.r_type = Typee::Pendulum;
    rot.axis = RotationAxis::Z;
    rot.pendulum_dist = set.angle;
    rot.pendumum_time = set.time;
    return pivot;
}

}  // namespace tandem::detail
