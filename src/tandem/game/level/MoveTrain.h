#pragma once
// A train on a crossing below the track: it rolls at a fixed velocity until it enters the
// volume tagged "TrainCube", which starts the barrier's animation; 5 s later the train stands.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

namespace tandem {

class MoveTrain : public engine::Cloneable<MoveTrain> {
public:
    bool moveTrain = true;
    glm::vec3 moveUnitsperSeccond{0.0f, 0.0f, 10.0f};
    engine::Space space = engine::Space::World;
    engine::Ref<engine::GameObject> trainStoperAnim;  ///< the barrier; its AnimationPlayer is switched on

    void onTriggerEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;

protected:
    void update() override;
};

}  // namespace tandem
