#pragma once
// The share prompt (the hub's sharePopup): the configuration's share text with a button that
// sends the game's link through the share sheet and one to carry on.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace tandem {

class SharePopUp : public engine::Component {
public:
    engine::Ref<engine::ui::Text> shareDescription;

    /// The hub's Share, then closes.
    void ShareYes();
    void ShareClose();

protected:
    void onEnable() override;
};

}  // namespace tandem
