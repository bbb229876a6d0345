#pragma once
// "MainMenu" (build index 1) until the real menu pages exist: pick a mode, a vehicle and any of
// the 35 levels, and the level scene starts with those choices, as the real menu will leave them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class World;
namespace ui {
class Text;
class Image;
}  // namespace ui
}  // namespace engine

namespace tandem {

class LevelPicker : public engine::Cloneable<LevelPicker> {
public:
    std::vector<std::string> vehicleNames;
    engine::Ref<engine::ui::Text> vehicleName, modeText;
    engine::Ref<engine::ui::Image> chainedButton, raceButton;

    void ChainedMode();
    void RaceMode();
    void PrevVehicle();
    void NextVehicle();
    /// Starts the level scene with the chosen mode and vehicle (level 1-based).
    void PlayLevel(int level);

    void start() override;

private:
    void refresh();
};

void BuildPlaceholderMenu(engine::World& world);

}  // namespace tandem
