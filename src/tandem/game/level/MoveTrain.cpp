/*
 * Rolls the train until a delayed call clears moveTrain, which the trigger volume sets going.
 */
#include "tandem/game/level/MoveTrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tandem/game/level/AnimationPlayer.h"

namespace tandem {

void MoveTrain::update() {
    if (!moveTrain) return;
    const glm::vec3 step = moveUnitsperSeccond * static_cast<float>(engine::Time::deltaTime());
    engine::Transform& t = transform();
    // In local space the step is first turned to the train's own heading.
    t.translate(space == engine::Space::World ? step : t.transformDirection(step));
}

void MoveTrain::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->compareTag("TrainCube")) return;
    if (trainStoperAnim)
        if (auto* anim = trainStoperAnim->getComponent<AnimationPlayer>()) anim->setEnabled(true);
    // The check keeps a second contact from adding another countdown. At the default speed the
    // train rolls about 50 units more.
    if (!isInvoking("StopTrain")) invoke("StopTrain", 5.0, [this] { moveTrain = false; });
}

void MoveTrain::remapReferences(const engine::CloneMap& map) { map.remap(trainStoperAnim); }

}  // namespace tandem
