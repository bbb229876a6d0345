#pragma once
// The car of an endless drive (a menu backdrop): two scenery sets leapfrog ahead of it. Entering
// the volume named "ThemeTwoSpawner" moves set 2 to its spawn point, "ThemeOneSpawner" set 1.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class MenuCar : public engine::Cloneable<MenuCar> {
public:
    engine::Ref<engine::GameObject> environmentSet_1, environmentSet_2, enviOneSpawnPoint, enviTwoSpawnPoint;

    void onTriggerEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace tandem
