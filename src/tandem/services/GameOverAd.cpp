#include "tandem/services/GameOverAd.h"

#include "engine/device/Device.h"
#include "tandem/services/StoreLinks.h"

namespace tandem {

void GameOverAd::GameOverAdLink() {
    if (const auto link = StoreDetailsLink(settings, settings.gameOverAdPackage)) engine::Device::openURL(*link);
}

}  // namespace tandem
