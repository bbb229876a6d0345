#pragma once
// The gift popup's opener: a small button on a canvas of its own, shown while the menu scene
// ("MainMenu") is the active scene and the gift popup is closed. Nothing else in the menu opens
// the popup, so the opener keeps out of the menu's own pages.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace tandem {

class GiftButton : public engine::Component {
public:
    /// The scene the button belongs to.
    static constexpr const char* kMenuScene = "MainMenu";
    /// The button itself (a child; this component's object stays active to watch the scene).
    engine::Ref<engine::GameObject> button;
    /// The gift popup it opens.
    engine::Ref<engine::GameObject> giftPopup;

    /// Opens the gift popup.
    void OpenGifts();

protected:
    void update() override;
};

}  // namespace tandem
