/*
 * Opens the store details page of one configured game, or nothing when no link results.
 */
#include "tandem/services/GameOverAd.h"

#include "engine/device/Device.h"
#include "tandem/services/StoreLinks.h"

namespace tandem {

void GameOverAd::GameOverAdLink() {
    if (const std::string link = StoreDetailsLink(settings, settings.gameOverAdPackage); !link.empty())
        engine::Device::openURL(link);
}

}  // namespace tandem
