#pragma once
// Blends the look from one themed stretch of a level to the next: each ChangeTheme sets the next
// sky at once and then, every frame, moves the ambient, fog and sun colours a little towards that
// theme. The lists hold the themes in the order the level's theme volumes are met; the level
// builder fills them from themes.json.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine::render {
class Light;
}

namespace tandem {

class LevelsMergeHandler : public engine::Cloneable<LevelsMergeHandler> {
public:
    static inline engine::InstanceSlot<LevelsMergeHandler> instance;

    std::vector<engine::render::SkyMaterialPtr> currentSkyBox;
    std::vector<glm::vec4> ambientColor, fogColor, lightColor;
    /// The scene's sun; when not set, the brightest directional light at the first switch.
    engine::Ref<engine::render::Light> directionLight;
    float changeSpeed = 0.5f;

    int triggeredIndex = 0;  ///< theme switches made
    bool canChange = false;  ///< a blend is running

    void ChangeTheme();

    void awake() override;
    void onDestroy() override;

protected:
    void update() override;
};

}  // namespace tandem
