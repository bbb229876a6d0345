#include "tandem/frontend/ControlsSetting.h"

#include "engine/store/Store.h"
#include "tandem/state/GameEnum.h"

#include "engine/core/GameObject.h"
#include "tandem/frontend/ControlsPanel.h"

namespace tandem {

namespace {
constexpr int kButtons = 0, kWheel = 2;
}  // namespace

ControlsSetting::ControlsSetting() { setTicking(false); }

void ControlsSetting::start() {
    // A fresh installation starts on the wheel. A choice the player already made is shown, not
    // reset: opening the popup to look must not change how the next level steers.
    if (!engine::Store::hasKey(GameEnum::controlsTypeEnumKey)) {
        changeController(kWheel);
        return;
    }
    mark(ControlsPanel::StoredSteering() == kWheel ? 0 : 1);
}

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
