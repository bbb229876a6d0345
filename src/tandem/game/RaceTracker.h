#pragma once
// The race mode's panel: a progress strip per vehicle (distance to the finish), a glow on the
// vehicle nearer the finish, and both speeds in patches that slide in from the sides. It only
// shows the race; the finish rules decide it.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui
namespace vehicle {
class CarController;
}

namespace tandem {

class RaceTracker : public engine::Cloneable<RaceTracker> {
public:
    engine::Ref<engine::ui::Slider> playerSlider, aiSlider;
    engine::Ref<engine::GameObject> playerGlowImg, aiGlowImg;
    std::vector<engine::Ref<engine::GameObject>> playersSpeedTextPatch;  ///< [0] player, [1] AI
    engine::Ref<engine::ui::Text> yourSpeedTxt, rivalSpeedTxt;

    engine::Ref<engine::GameObject> player, ai, finishObj;
    vehicle::CarController* playerController = nullptr;
    vehicle::CarController* aiController = nullptr;
    float finalDistance = 0.0f, playerDistance = 0.0f, aiDistance = 0.0f;
    bool isInitialised = false;
    float playerCurrentSpeed = 0.0f, AiCurrentSpeed_ = 0.0f;

    /// Every slide of a speed patch goes through this notification (patch, target local x).
    engine::Event<engine::GameObject*, float> performMovement;

    void StripMovement(engine::GameObject* gob, float xPos);
    void Compare(float playerDis, float aiDis);
    float PlayerCurrentSpeed() const { return playerCurrentSpeed; }
    void setPlayerCurrentSpeed(float v);
    float AiCurrentSpeed() const { return AiCurrentSpeed_; }
    void setAiCurrentSpeed(float v);

    void start() override;
    void fixedUpdate() override;

private:
    void InitializeAll();
    void UpdateSpeedText(double delay);
    engine::Routine PatchRoutine();
    engine::Routine SpeedRoutine(double delay);
    bool levelEnded() const;
    void slide(int patch, float x);
};

}  // namespace tandem
