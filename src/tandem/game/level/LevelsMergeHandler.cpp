/*
 * Moves the sky, ambient, fog and sun colours on by one list entry per theme switch. ChangeTheme()
 * swaps the sky and advances triggeredIndex, and update() then blends the colours towards entry
 * triggeredIndex - 1. The four lists run in parallel, so an entry must exist in all of them to be
 * used.
 */
#include "tandem/game/level/LevelsMergeHandler.h"

#include "engine/core/Time.h"
#include "engine/render/Light.h"

#include <spdlog/spdlog.h>
#include <algorithm>

namespace tandem {

void LevelsMergeHandler::awake() { instance.set(this); }

void LevelsMergeHandler::onDestroy() { instance.clearIf(this); }

void LevelsMergeHandler::ChangeTheme() {
    const std::size_t i = static_cast<std::size_t>(triggeredIndex);
    // A switch beyond the lists has no theme to go to: the look stays as it is.
    if (i >= currentSkyBox.size() || i >= ambientColor.size() || i >= fogColor.size() || i >= lightColor.size()) {
        spdlog::warn("level: theme switch {} has no theme in the merge lists", triggeredIndex + 1);
        return;
    }
    // An empty sky entry keeps the present sky, while the colours still change.
    if (currentSkyBox[i]) engine::render::RenderSettings::current().skybox = currentSkyBox[i];
    ++triggeredIndex;
    canChange = true;
    if (!directionLight) directionLight = engine::render::Light::sun();
}

void LevelsMergeHandler::update() {
    if (!canChange || triggeredIndex < 1) return;
    const std::size_t i = static_cast<std::size_t>(triggeredIndex - 1);
    // Each frame covers a share of what is left, so the change slows as it nears the theme: at
    // speed 0.5 and a 0.02 s frame, 1 %. The clamp keeps a very long frame from overshooting.
    const float k = std::clamp(changeSpeed * static_cast<float>(engine::Time::deltaTime()), 0.0f, 1.0f);
    engine::render::RenderSettings& rs = engine::render::RenderSettings::current();
    rs.ambientSkyColor += (ambientColor[i] - rs.ambientSkyColor) * k;
    rs.fogColor += (fogColor[i] - rs.fogColor) * k;
    if (engine::render::Light* sun = directionLight.get()) sun->color += (lightColor[i] - sun->color) * k;
}

}  // namespace tandem
