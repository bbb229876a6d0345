#pragma once
// The share prompt (the hub's sharePopup): the configuration's share text with a button that
// sends the game's link through the share sheet and one to carry on. It grows in like the
// rate prompt; sending closes it at once, carrying on shrinks it away first.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tandem {

class SharePopUp : public engine::Component {
public:
    /// The backdrop (its CanvasGroup fades in).
    engine::Ref<engine::GameObject> Bg;
    /// The panel that grows in and shrinks away.
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::ui::Text> shareDescription;

    /// The hub's Share, then hides at once.
    void ShareYes();
    /// Shrinks the panel away (0.2 s), then hides the prompt 0.3 s after the call.
    void ShareClose();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void TweenIn();
    void CloseMe();

    bool shownBefore_ = false;
};

}  // namespace tandem
