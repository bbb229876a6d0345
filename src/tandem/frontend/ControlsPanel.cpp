#include "tandem/frontend/ControlsPanel.h"

#include "tandem/state/GameEnum.h"
#include "vehicle/controls/TouchControls.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {
constexpr int kButtons = 0, kWheel = 2;  // tilt (1) lies between them

/// The kit's panel is in touch-screen mode when its controls are up and it reads them.
bool touchScreenMode(const vehicle::TouchControlPanel& p) { return p.enabled() && !p.buttonsHidden(); }
}  // namespace

ControlsPanel::ControlsPanel() { setTicking(false); }

void ControlsPanel::ChangeController(int index) {
    if (index < kButtons || index > kWheel) return;
    if (auto* p = panel.get()) p->setSteeringType(index);
    StoreSteering(index);
}

void ControlsPanel::StoreSteering(int index) {
    if (index == kButtons || index == kWheel) GameEnum::setcontrolsTypeEnum(index);
}

int ControlsPanel::StoredSteering() {
    const int stored = GameEnum::controlsTypeEnum();
    if (stored >= kButtons && stored <= kWheel) return stored;
    const int mended = stored < kButtons ? kButtons : kWheel;
    spdlog::warn("controls: stored steering choice {} is out of range, read as {}", stored, mended);
    return mended;
}

void ControlsPanel::awake() {
    vehicle::TouchControlPanel* p = panel.get();
    if (!p || !touchScreenMode(*p)) return;
    const int choice = StoredSteering();
    // A stored 1 (never written by the game) leaves the scene's steering as it is.
    if (choice == kButtons || choice == kWheel) ChangeController(choice);
}

}  // namespace tandem
