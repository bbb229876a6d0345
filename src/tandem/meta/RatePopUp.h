#pragma once
// The rate prompt (the hub's ratePopup): the configuration's rate text with a button to the
// game's store page and one to carry on. Rating once keeps the hub from showing it again.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace tandem {

class RatePopUp : public engine::Component {
public:
    engine::Ref<engine::ui::Text> rateDescription;

    /// The hub's RateApp, then closes.
    void RateYes();
    void RateClose();

protected:
    void onEnable() override;
};

}  // namespace tandem
