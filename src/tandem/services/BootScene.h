#pragma once
// The boot scene's services (build index 0): the configuration reader first (the daily check
// may ask it for the menu scene while the hub is being created), the analytics controller, then
// the service hub with the popups it owns itself (loading page, more-games and internal
// promotion). Everything is kept across scenes. The prompts and the privacy and exit pages,
// which build on the hub, are added by the boot scene's builder before the build batch ends.

namespace engine {
class World;
}

namespace tandem {

class AdManager;

/// Creates the reader, the analytics controller and the hub with its own popups, set up from
/// the build settings. Call inside a build batch (a scene builder is): the hub's boot sequence
/// runs when the batch ends, once every popup is in place.
AdManager& BuildServiceHub(engine::World& world);

/// The loading page: the game's name over a dark backdrop and a "Loading..." caption.
void BuildLoadingPage(engine::World& world, AdManager& hub);

}  // namespace tandem
