#pragma once
// A slow-motion moment: when the player passes, the view cuts to an effect camera beside the
// road and the game runs at 0.3 speed; 1 s of game time later (about 3.3 s real) the main
// camera is back and the time scale is 1, whatever it was before.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class BeamNG : public engine::Cloneable<BeamNG> {
public:
    engine::Ref<engine::GameObject> effectCam;
    /// The main camera's object; when not set, the level controller's or the engine's main camera.
    engine::Ref<engine::GameObject> mainCamera;

    static constexpr double kSlowScale = 0.3;

    void onTriggerEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;

private:
    void Restore();
    engine::Ref<engine::GameObject> switchedOff_;
};

}  // namespace tandem
