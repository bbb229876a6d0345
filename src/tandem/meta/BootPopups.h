#pragma once
// The popups of the boot scene that build on the service hub: the privacy notice, the exit
// page and the rate and share prompts, each a root canvas named after the hub's field
// (`privacyPopup`, `exitPopUp`, `ratePopup`, `sharePopup`), with buttons named after the
// operations they call (`privacyPopup/.../CloseMe`, `exitPopUp/.../No`). Also hands the hub the
// steps of these features it runs itself: the permission request and the share sheet.

namespace engine {
class World;
}

namespace tandem {

class AdManager;

/// Call inside the boot scene's build batch, after BuildServiceHub.
void BuildBootPopups(engine::World& world, AdManager& hub);

}  // namespace tandem
