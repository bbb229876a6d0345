#pragma once
// The interface area whose presses decide which finger turns the camera. The level scene lays
// it under every other element of its canvas, so only presses on the free part of the screen
// reach it (buttons, panels and the driving controls take theirs).

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>
#include <vector>

namespace tandem {

class TouchRegion : public engine::Cloneable<TouchRegion>,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IPointerUpHandler {
public:
    static inline engine::InstanceSlot<TouchRegion> Instance;

    /// The area is being pressed (set by a press, cleared by any lift from it).
    bool ControlsPressed = false;
    /// Just released while more than one finger is down; lasts until the end of that frame.
    bool ControlsReleased = false;

    /// True while this finger's press is on the area (a finger on a button is never one).
    bool pressedBy(std::int64_t fingerId) const;

    void onPointerDown(const engine::ui::PointerEventData& e) override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::vector<std::int64_t> fingers_;
};

}  // namespace tandem
