#pragma once
// A filling bar (a parking spot being claimed): from 0 each time it is switched on, it grows by
// 0.35 a second and switches itself off once the image is full (about 2.9 s).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace tandem {

class ParkingFiller : public engine::Cloneable<ParkingFiller> {
public:
    engine::Ref<engine::ui::Image> filler;
    float fillValue = 0.0f;

    static constexpr float kRate = 0.35f;

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void onEnable() override;
    void update() override;
};

}  // namespace tandem
