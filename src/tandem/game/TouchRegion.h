#pragma once
// The interface area whose presses decide which finger turns the camera.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/ui/PointerEvents.h"

namespace tandem {

class TouchRegion : public engine::Cloneable<TouchRegion>,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IPointerUpHandler {
public:
    static inline engine::InstanceSlot<TouchRegion> Instance;

    bool ControlsPressed = false;
    /// Just released while more than one finger is down.
    bool ControlsReleased = false;

    void onPointerDown(const engine::ui::PointerEventData& e) override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;

    void awake() override;
    void update() override;
};

} // namespace tandem
