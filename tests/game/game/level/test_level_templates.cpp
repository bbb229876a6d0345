// Every shipped level builds a switched-off template with one finish volume "LC" at the road's
// end, the "Ground" below the deck, its LevelData and its race-only items; a copy placed where
// the level controller puts it can be driven on, and its routes follow the road.
#include "LevelContentFixture.h"

#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tandem/game/level/AmbulanceLight.h"
#include "tandem/game/level/BeamNG.h"
#include "tandem/game/level/CarDoor.h"
#include "tandem/game/level/DoorTrigger.h"
#include "tandem/game/level/LevelsInstantiate.h"
#include "tandem/game/level/LevelTemplateBuilder.h"
#include "tandem/game/level/MoveTrain.h"
#include "tandem/game/level/WoodenBox.h"
#include "tandem/game/TrackPath.h"

using namespace tandem;
using leveltest::LevelContentTest;

namespace {

// Checks the shipped level files in two forms: as plain data read through LevelCatalogue, and as
// object trees built by LevelsInstantiate. The fixture's tests ask for a switched-off template by
// level number and hold it against its LevelDefinition, or instantiate a copy and examine that
// instead. Objects are found by walking the tree depth first with collect, root included, and are
// then picked out by tag or component. A copy is switched on and moved into place before its
// routes, start and finish are read, since those positions are expected in world space.
void collect(engine::GameObject& o, std::vector<engine::GameObject*>& out) {
    out.push_back(&o);
    for (engine::Transform* c : o.transform().children()) collect(c->gameObject(), out);
}

// Keeps the tag of each object met, in order of arrival and with repeats, so a test can look for
// one tag after the frames have run.
class TriggerRecorder : public engine::Component {
public:
    std::vector<std::string> tags;
    void onTriggerEnter(const engine::Contact& c) override { tags.push_back(c.otherObject->tag()); }
};

class LevelTemplateTest : public LevelContentTest {
protected:
    // Sets the asset root before the component exists, so level files looked up from then on come
    // from the source tree's assets.
    LevelsInstantiate& makeLevels() {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        engine::GameObject& o = t.world().createObject("levelss");
        return o.addComponent<LevelsInstantiate>();
    }
};

}  // namespace

// Walks all templates in one test. SCOPED_TRACE names the level in a failure message, while a
// failed ASSERT ends the whole test and leaves the later levels unchecked.
TEST_F(LevelTemplateTest, EveryShippedLevelBuildsOneFinishAtTheRoadsEndAboveTheGround) {
    LevelsInstantiate& levels = makeLevels();
    ASSERT_EQ(levels.levels(), 35);
    // Level numbers start at 1, so with 35 levels both 0 and 36 lie just outside the range and
    // must give null.
    EXPECT_EQ(levels.levelTemplate(0), nullptr);
    EXPECT_EQ(levels.levelTemplate(36), nullptr);
    int withHazards = 0;
    for (int n = 1; n <= levels.levels(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        engine::GameObject* tpl = levels.levelTemplate(n);
        ASSERT_NE(tpl, nullptr) << levels.refusal(n);
        ASSERT_NE(levels.definition(n), nullptr);
        const LevelDefinition& def = *levels.definition(n);
        // A second request has to return the same object, not build another template.
        EXPECT_EQ(levels.levelTemplate(n), tpl) << "built once";
        EXPECT_FALSE(tpl->activeSelf());
        std::vector<engine::GameObject*> all;
        collect(*tpl, all);

        // The path is rebuilt from the definition, independently of the template, and serves as
        // the yardstick for the finish and the ground below.
        const TrackPath path = def.buildPath();
        std::vector<engine::GameObject*> finishes, grounds;
        for (engine::GameObject* o : all) {
            if (o->compareTag("LC")) finishes.push_back(o);
            if (o->compareTag("Ground")) grounds.push_back(o);
        }
        ASSERT_EQ(finishes.size(), 1u);
        auto* finishBox = finishes[0]->getComponent<engine::physics::BoxCollider>();
        ASSERT_NE(finishBox, nullptr);
        EXPECT_TRUE(finishBox->isTrigger());
        // Path samples are in the level's own frame. They can be compared directly with a world
        // position here because the template has not been moved, unlike the copy in the next test.
        EXPECT_LT(glm::distance(finishes[0]->transform().position(), path.samples().back().position), 0.01f);
        EXPECT_GE(finishBox->size().x, path.samples().back().width) << "spans the road";

        ASSERT_EQ(grounds.size(), 1u);
        auto* groundBox = grounds[0]->getComponent<engine::physics::BoxCollider>();
        ASSERT_NE(groundBox, nullptr);
        EXPECT_FALSE(groundBox->isTrigger());
        // Height of the box's upper face: object height plus centre offset plus half the box
        // height. A box 2 m tall whose centre is 1 m below its object has its top at the object's
        // height.
        const float groundTop =
            grounds[0]->transform().position().y + groundBox->center().y + groundBox->size().y * 0.5f;
        // Starts far above any road, so the first sample already replaces it.
        float lowestDeck = 1e9f;
        for (const TrackSample& s : path.samples()) {
            lowestDeck = std::min(lowestDeck, s.position.y);
            // Taken into the ground object's frame, where the box's half sizes are the limits:
            // with a box 400 m wide, x must stay within 200 m on either side.
            const glm::vec3 g = grounds[0]->transform().inverseTransformPoint(s.position);
            EXPECT_LT(std::abs(g.x), groundBox->size().x * 0.5f);
            EXPECT_LT(std::abs(g.z), groundBox->size().z * 0.5f);
        }
        EXPECT_GT(lowestDeck - groundTop, 3.0f) << "the deck stands well above the ground";
        // The land drawn in tiles covers the collider's top once: no cell left out or doubled.
        float landArea = 0.0f;
        engine::render::Bounds land;
        for (engine::Transform* c : grounds[0]->transform().children())
            if (auto* r = c->gameObject().getComponent<engine::render::MeshRenderer>()) {
                // Vertices and bounds are used as stored in the mesh, without the tile's
                // transform, so the sums are right only for tiles modelled in one shared frame at
                // full scale.
                const engine::render::Mesh& m = *r->mesh;
                land.encapsulate(m.bounds().min);
                land.encapsulate(m.bounds().max);
                // Three indices make one triangle, and half the length of the cross product of two
                // of its sides is its area: sides of 10 m at a right angle give 50 square metres.
                for (std::size_t k = 0; k < m.indices().size(); k += 3) {
                    const glm::vec3 a = m.vertices()[m.indices()[k]].position, b = m.vertices()[m.indices()[k + 1]].position,
                                    c3 = m.vertices()[m.indices()[k + 2]].position;
                    landArea += 0.5f * glm::length(glm::cross(b - a, c3 - a));
                }
            }
        // The tolerance is a thousandth of the area, since the sum adds up many float triangles.
        // The extents checked next catch land that has the right area but the wrong outline.
        EXPECT_NEAR(landArea, groundBox->size().x * groundBox->size().z, 1e-3f * landArea);
        EXPECT_NEAR(land.max.x - land.min.x, groundBox->size().x, 0.1f);
        EXPECT_NEAR(land.max.z - land.min.z, groundBox->size().z, 0.1f);

        LevelData* data = tpl->getComponent<LevelData>();
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->timeToReach, def.timeToReach);
        // Each race-only item of the definition must yield exactly one entry, because the chained
        // mode switches objects off through this list alone.
        EXPECT_EQ(data->withoutChainObjs.size(), def.raceOnly.size());
        for (auto& o : data->withoutChainObjs) {
            ASSERT_TRUE(o);
            EXPECT_TRUE(o->transform().isChildOf(tpl->transform()));
        }
        int decks = 0;
        for (engine::GameObject* o : all)
            if (o->getComponent<engine::physics::MeshCollider>()) ++decks;
        EXPECT_GE(decks, 1);
        // Counts a level once, whether it has hazards, race-only items or both. The minimum of 30
        // after the loop lets at most five of the 35 levels have neither.
        if (!def.hazards.empty() || !def.raceOnly.empty()) ++withHazards;
        // Scenery is merged: the level stays a few dozen draw items however much stands beside it.
        EXPECT_LE(levels.stats(n).meshRenderers, 80);
        EXPECT_GT(levels.stats(n).sceneryProps, 50);
    }
    EXPECT_GE(withHazards, 30) << "hazards appear across the levels";
}

// Follows the life of one level as played: copy, switch on, move, read the routes, then meet the
// finish.
TEST_F(LevelTemplateTest, ACopyAtTheControllersPlaceCanBeDrivenAndFinished) {
    LevelsInstantiate& levels = makeLevels();
    engine::GameObject* tpl = levels.levelTemplate(4);
    ASSERT_NE(tpl, nullptr);
    engine::GameObject& holder = t.world().createObject("levelsHolder");
    engine::GameObject* copy = t.world().instantiate(*tpl, &holder.transform());
    // Switching the copy on is what makes LevelData::instance point at it; the template stays off
    // and never claims that place.
    copy->setActive(true);
    copy->transform().setPosition({0.0f, 0.0f, -1000.0f});
    copy->transform().setEulerAngles(glm::vec3(0.0f));
    LevelData* data = copy->getComponent<LevelData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LevelData::instance.get(), data);
    // Equal counts alone would also hold if the copied list still pointed at the template's
    // objects, hence the parent check on each entry.
    EXPECT_EQ(data->withoutChainObjs.size(), tpl->getComponent<LevelData>()->withoutChainObjs.size());
    for (auto& o : data->withoutChainObjs)
        EXPECT_TRUE(o->transform().isChildOf(copy->transform())) << "points into the copy";
    t.frames(1);

    // Routes: the AI's lane right of the centre line, the autopilot's left, from start to finish.
    const std::vector<glm::vec3> ai = data->routeFor(3.0f), own = data->routeFor(-3.0f);
    ASSERT_GE(ai.size(), 10u);
    // The level was moved to z = -1000 and its road begins at the level's origin, so the first
    // points are at z = -1000 with x equal to the lane offset.
    EXPECT_NEAR(ai.front().z, -1000.0f, 0.01f);
    EXPECT_NEAR(ai.front().x, 3.0f, 0.01f);
    EXPECT_NEAR(own.front().x, -3.0f, 0.01f);
    // The route ends 3 m beside the centre line where the finish is, so the distance is about 3 m;
    // 3.1 leaves 0.1 m of slack.
    EXPECT_LT(glm::distance(ai.back(), data->finishPosition()), 3.1f);

    // Every route point has deck under it, and the ground lies beyond the edge.
    engine::physics::RaycastHit hit;
    // Takes points 0, 5, 10 and so on. One index serves both routes, so own needs at least as many
    // points as ai.
    for (std::size_t i = 0; i < ai.size(); i += 5) {
        for (const glm::vec3& p : {ai[i], own[i]}) {
            const TrackSample& s = data->track->at(0.0f);
            (void)s;
            // The ray starts 2 m above the point and is 10 m long, so it reaches 8 m below it.
            // Triggers are ignored, or a volume standing on the road could be taken for deck.
            if (!physics->raycast(p + glm::vec3(0, 2.0f, 0), {0, -1, 0}, 10.0f, hit, engine::physics::kAllLayers,
                                  engine::physics::QueryTriggers::Ignore)) {
                // Jump gaps have no deck: allowed only where the data says so.
                const glm::vec3 local = copy->transform().inverseTransformPoint(p);
                // Looks for a deckless sample within 6 m, measured flat. The route runs 3 m to the
                // side, which leaves about 5.2 m along the road (the root of 36 - 9).
                bool inGap = false;
                for (const TrackSample& q : data->track->samples())
                    if (!q.deck &&
                        glm::distance(glm::vec2(q.position.x, q.position.z), glm::vec2(local.x, local.z)) < 6.0f)
                        inGap = true;
                EXPECT_TRUE(inGap) << "no deck under route point " << i;
                continue;
            }
            EXPECT_FALSE(hit.gameObject()->compareTag("Ground")) << "route point " << i << " is off the deck";
        }
    }
    const glm::vec3 start = data->startPosition();
    // 30 m to the side of the start is past the deck's edge, and the 50 m ray is long enough to
    // reach the ground far below.
    ASSERT_TRUE(physics->raycast(start + glm::vec3(30.0f, 2.0f, 0.0f), {0, -1, 0}, 50.0f, hit));
    EXPECT_TRUE(hit.gameObject()->compareTag("Ground"));

    // A player-tagged body carried through the finish meets the "LC" volume.
    engine::World& w = t.world();
    w.beginBuild();
    engine::GameObject& car = w.createObject("car");
    car.setTag("Player");
    car.transform().setPosition(data->finishPosition() + glm::vec3(0.0f, 1.0f, 0.0f) - glm::vec3(0, 0, 0));
    auto& body = car.addComponent<engine::physics::RigidBody>();
    // A kinematic body is not moved by forces or gravity, so the car stays inside the finish
    // volume where it was placed while the frames run.
    body.setKinematic(true);
    car.addComponent<engine::physics::BoxCollider>().setSize({1.8f, 1.2f, 4.0f});
    auto& rec = car.addComponent<TriggerRecorder>();
    w.endBuild();
    t.frames(3);
    // Searches the whole list, since other volumes near the finish may have been entered as well.
    EXPECT_NE(std::find(rec.tags.begin(), rec.tags.end(), "LC"), rec.tags.end());
}

TEST_F(LevelTemplateTest, EveryReferenceOfACopysPropsPointsIntoTheCopy) {
    LevelsInstantiate& levels = makeLevels();
    int checked = 0;
    for (int n : {29, 34, 16}) {  // doors, police lights, trains, barrels, crates, checkpoints, slow motion
        engine::GameObject* tpl = levels.levelTemplate(n);
        ASSERT_NE(tpl, nullptr);
        engine::GameObject* copy = t.world().instantiate(*tpl);
        // Accepts a game object or a component and reduces both to the game object that must lie
        // under the copy. A null reference fails both casts and is reported by the ASSERT, which
        // leaves only this lambda, so the remaining references are still checked.
        auto inCopy = [&](const engine::Object* o, const char* what) {
            ++checked;
            const auto* g = dynamic_cast<const engine::GameObject*>(o);
            if (!g)
                if (const auto* c = dynamic_cast<const engine::Component*>(o)) g = &c->gameObject();
            ASSERT_NE(g, nullptr) << what;
            EXPECT_TRUE(g->transform().isChildOf(copy->transform())) << "level " << n << ": " << what;
        };
        std::vector<engine::GameObject*> all;
        collect(*copy, all);
        for (engine::GameObject* o : all) {
            if (auto* b = o->getComponent<BlastBarrel>()) inCopy(b->explosionEffect.get(), "barrel effect");
            if (auto* w = o->getComponent<WoodenBox>()) {
                inCopy(w->blastEffect.get(), "crate effect");
                for (auto& m : w->woodMesh) inCopy(m.get(), "crate mesh");
            }
            if (auto* c = o->getComponent<CheckTrigger>()) inCopy(c->LevelComplete_.get(), "checkpoint marker");
            if (auto* f = o->getComponent<BeamNG>()) inCopy(f->effectCam.get(), "effect camera");
            if (auto* m = o->getComponent<MoveTrain>()) inCopy(m->trainStoperAnim.get(), "barrier");
            if (auto* d = o->getComponent<DoorTrigger>()) inCopy(d->door.get(), "door");
            if (auto* a = o->getComponent<AmbulanceLight>())
                for (auto& l : a->lights) inCopy(l.get(), "police light");
        }
        t.world().destroyImmediate(*copy);
    }
    // Without this the test would pass even if none of the three levels contained such props.
    EXPECT_GT(checked, 20);
}

// Works on the level data alone, with no engine or world, so a badly placed item is reported by
// file and position along the track.
TEST(LevelFiles, NoBlockingItemStandsInALaneOrInTheChainsPath) {
    // Lanes at +-3 m with cars 2 m wide; the chain hangs between them over the centre line.
    constexpr float kBarrelRadius = 0.45f, kLane = 3.0f, kHalfCar = 1.0f;
    LevelCatalogue cat;
    std::string error;
    ASSERT_TRUE(LevelCatalogue::load(std::string(TD_SOURCE_ASSETS) + "/levels", cat, error)) << error;
    for (const LevelDefinition& def : cat.levels) {
        const TrackPath path = def.buildPath();
        auto clearOfLanes = [&](float offset) {
            const float a = std::abs(offset);
            // A car in a lane covers 2 m to 4 m from the centre line. With its 0.45 m radius, a
            // barrel is clear at an offset of up to 1.55 m or from 4.45 m outwards, on either
            // side.
            return a + kBarrelRadius <= kLane - kHalfCar || a - kBarrelRadius >= kLane + kHalfCar;
        };
        for (const TrackItem& item : def.hazards) {
            EXPECT_NE(item.type, "barrel") << def.file << ": a barrel in both modes would meet the chain";
            EXPECT_NE(item.type, "woodenBox") << def.file;
        }
        for (const TrackItem& item : def.raceOnly) {
            // Only barrels are measured; other race-only items may stand in a lane.
            if (item.type != "barrel") continue;
            const TrackSample& s = path.at(item.at);
            EXPECT_TRUE(s.deck) << def.file << ": barrel at " << item.at << " over a gap";
            EXPECT_TRUE(clearOfLanes(item.offset))
                << def.file << ": barrel at " << item.at << " offset " << item.offset;
            // The whole barrel must stand on the deck, not just its centre: on a road 12 m wide
            // the offset may be at most 5.55 m.
            EXPECT_LE(std::abs(item.offset) + kBarrelRadius, s.width * 0.5f) << def.file << ": barrel off the deck";
        }
    }
}
