#include "tandem/game/level/LevelTemplateBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/level/LevelsMergeHandler.h"
#include "tandem/game/level/LevelTemplateContext.h"
#include "tandem/game/level/LevelTemplateProps.h"
#include "tandem/game/level/LevelTemplateRoad.h"
#include "tandem/game/level/LevelTemplateScenery.h"
#include "tandem/game/level/LevelTemplateVolumes.h"

#include <cstdio>

namespace tandem {

namespace {

using detail::TemplateContext;

engine::render::SkyMaterialPtr skyOf(const ThemeLook& look) {
    auto sky = engine::render::SkyMaterial::gradient(look.skyTop, look.skyHorizon, look.skyBottom, look.name);
    // The ground reaches 700 m past the road all round: from any camera height the play sees,
    // it meets the sky within a degree or two of the horizon.
    sky->lowestElevation = -6.0f;
    return sky;
}

void buildLevelData(TemplateContext& b) {
    const ThemeLook& look = b.cat.look(b.def.theme);
    LevelData& d = b.root->addComponent<LevelData>();
    b.data = &d;
    d.levelNumber = b.def.number;
    d.track = b.path;
    d.currentSkyBox = skyOf(look);
    d.ambientColor = look.ambientColor;
    d.currentFogColor = look.fogColor;
    d.fogStartDistance = look.fogStart;
    d.fogEndDistance = look.fogEnd;
    d.lightColor = look.lightColor;
    d.lightDirection = look.lightDirection;
    d.isRain = b.def.isRain;
    d.isSnow = b.def.isSnow;
    d.isDust = b.def.isDust;
    d.timeToReach = b.def.timeToReach;
}

/// The merge lists follow the theme volumes in the order a car meets them.
void buildMergeLists(TemplateContext& b) {
    LevelsMergeHandler& merge = b.root->addComponent<LevelsMergeHandler>();
    for (const ThemeChange& c : b.themeOrder) {
        const ThemeLook& t = b.cat.look(c.next);
        merge.currentSkyBox.push_back(skyOf(t));
        merge.ambientColor.push_back(t.ambientColor);
        merge.fogColor.push_back(t.fogColor);
        merge.lightColor.push_back(t.lightColor);
    }
}

void buildItems(TemplateContext& b) {
    engine::GameObject& hazards = b.child(*b.root, LevelObjects::Hazards);
    engine::GameObject& raceOnly = b.child(*b.root, LevelObjects::RaceOnly);
    for (std::size_t i = 0; i < b.def.hazards.size(); ++i)
        if (detail::buildItem(b, hazards, b.def.hazards[i], static_cast<int>(i))) ++b.stats.hazards;
    for (std::size_t i = 0; i < b.def.raceOnly.size(); ++i)
        if (engine::GameObject* o = detail::buildItem(b, raceOnly, b.def.raceOnly[i], static_cast<int>(i))) {
            b.data->withoutChainObjs.emplace_back(o);
            ++b.stats.raceOnly;
        }
}

/// Metres from the camera beyond which the scenery's fine parts are left out: a 0.5 m trunk
/// is under a pixel there at the software rasteriser's 360 lines, and the fog has begun.
constexpr float kSceneryDetailDistance = 200.0f;

/// "Scenery/Scenery_k": everything static that was merged, one object per stretch, and
/// "Scenery/SceneryDetail_k", its fine parts, drawn only within kSceneryDetailDistance.
void buildSceneryObjects(TemplateContext& b) {
    static const engine::render::MaterialPtr material = [] {
        // Every scenery piece is built faceted (flat shapes, boxes): lit per vertex it looks the
        // same as facets lit per pixel, and most of a city's screen is scenery, where the
        // per-pixel facet normals cost the software rasteriser most.
        return engine::render::makeMaterial(engine::render::Color(1.0f), "scenery");
    }();
    engine::GameObject& sceneryRoot = b.child(*b.root, LevelObjects::Scenery);
    for (std::size_t k = 0; k < b.scenery.size(); ++k) {
        if (b.scenery[k].vertexCount() == 0) continue;
        engine::GameObject& o = b.child(sceneryRoot, "Scenery_" + std::to_string(k));
        // Nothing but the renderer reads merged scenery again: its CPU copy goes once uploaded.
        b.scenery[k].setDropCopyOnUpload(true);
        b.addMesh(o, std::move(b.scenery[k]), material);
    }
    for (std::size_t k = 0; k < b.sceneryDetail.size(); ++k) {
        if (b.sceneryDetail[k].vertexCount() == 0) continue;
        engine::GameObject& o = b.child(sceneryRoot, "SceneryDetail_" + std::to_string(k));
        b.sceneryDetail[k].setDropCopyOnUpload(true);
        b.addMesh(o, std::move(b.sceneryDetail[k]), material).maxDrawDistance = kSceneryDetailDistance;
    }
}

}  // namespace

engine::GameObject& BuildLevelTemplate(engine::World& world, const LevelCatalogue& catalogue,
                                       const LevelDefinition& def, engine::Transform* parent,
                                       LevelTemplateStats* stats) {
    world.beginBuild();
    TemplateContext b(world, catalogue, def);
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", def.number);
    b.root = &world.createObject(name, parent);
    b.root->setActive(false);
    // The order matters: objects are made and scenery is merged in it.
    buildLevelData(b);
    buildMergeLists(b);
    detail::buildRoad(b);
    detail::buildGround(b);
    detail::buildFinish(b);
    detail::buildCheckpoints(b);
    detail::buildThemeChangers(b);
    buildItems(b);
    detail::buildPiersAndRails(b);
    detail::scatterScenery(b);
    buildSceneryObjects(b);
    world.endBuild();
    if (stats) *stats = b.stats;
    return *b.root;
}

}  // namespace tandem
