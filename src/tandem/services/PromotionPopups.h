#pragma once
// Builders of the two promotion popups the hub owns, for the boot scene: each goes under the
// canvas the caller gives, starts hidden, is shown with setActive(true) and traced as a page.

#include "tandem/services/ServiceSettings.h"

namespace engine {
class GameObject;
class Transform;
class World;
namespace ui {
class Image;
}
}  // namespace engine

namespace tandem {

class InternalAdHandler;
class MoreGamesPopUP;

/// The more-games popup and the hub's two image slots in it.
struct MoreGamesPopupParts {
    engine::GameObject* popup = nullptr;
    MoreGamesPopUP* component = nullptr;
    engine::ui::Image* MoreGamesImg1 = nullptr;
    engine::ui::Image* MoreGamesImg2 = nullptr;
};

/// "MoreGamesPopup": backdrop, panel titled "More Games", picture buttons "MoreGamesBtn1" and
/// "MoreGamesBtn2" holding the images "MoreGamesImg1" / "MoreGamesImg2" (placeholder cards until
/// the downloads arrive), and the close button "CloseBtn"; each button calls
/// MoreGamesPopUP::OnButtonClick with its name.
MoreGamesPopupParts BuildMoreGamesPopup(engine::World& world, engine::Transform& parent);

/// "InternalAdPopup": backdrop "bg", panel with the picture button "internalAd" (AdClick), the
/// text "motivationalText" and the close button "closeBtn" (CloseAd); the handler's pictures
/// are the publisher's painted game cards, this game's own card skipped. Its store page comes
/// from `settings`.
InternalAdHandler& BuildInternalAdPopup(engine::World& world, engine::Transform& parent,
                                        const ServiceSettings& settings);
/// As above with the build's settings.
InternalAdHandler& BuildInternalAdPopup(engine::World& world, engine::Transform& parent);

}  // namespace tandem
