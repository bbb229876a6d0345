#pragma once
// The camera rig's views (default and long, switched by the camera button) and the weather
// particle objects that follow the camera (rain, snow, dust).

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <string>

namespace tandem {

class VantorCameraView : public engine::Cloneable<VantorCameraView> {
public:
    static inline engine::InstanceSlot<VantorCameraView> instance;

    int camIndex = 0;  ///< 1 = long view, 2 = default view
    glm::vec3 defaultPosition{0.0f}, defaultRotation{0.0f};
    glm::vec3 withoutChainCamAngle{-2.0f, -1.0f, -6.0f};
    engine::Ref<engine::GameObject> longViewPos;
    std::string easetypeEffect = "linear";
    engine::Ref<engine::GameObject> rainParticlesObj, snowParticleObj, dustParticleObj;

    void DefaultCamera();
    void LongViewCamera();
    void CameraChange();
    void DisableAllParticles();
    void EnableParticle_Dust();
    void EnableParticle_Snow();
    void EnableParticle_Rain();

    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace tandem
