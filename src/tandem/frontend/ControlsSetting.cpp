#include "tandem/frontend/ControlsSetting.h"

#include "engine/core/GameObject.h"
#include "tandem/frontend/ControlsPanel.h"

namespace tandem {

namespace {
constexpr int kButtons = 0, kWheel = 2;
}  // namespace

ControlsSetting::ControlsSetting() { setTicking(false); }

void ControlsSetting::start() { changeController(kWheel); }

void ControlsSetting::ControslType(int index) {
    if (index == 0) {
        mark(0);
        changeController(kWheel);
    } else {
        mark(1);
        changeController(kButtons);
    }
}

void ControlsSetting::ClosePopup() { gameObject().setActive(false); }

void ControlsSetting::changeController(int index) {
    if (ControlsPanel* p = controlsPanel.get()) p->ChangeController(index);
    else ControlsPanel::StoreSteering(index);
}

void ControlsSetting::mark(int shown) {
    for (int i = 0; i < 2; ++i)
        if (engine::GameObject* m = rightMark[static_cast<std::size_t>(i)].get()) m->setActive(i == shown);
}

}  // namespace tandem
