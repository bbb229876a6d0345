#pragma once
// A promotion button's component: opens the store details page of one fixed other game of the
// publisher (the build's `gameOverAdPackage`).

#include "engine/core/Component.h"
#include "tandem/services/ServiceSettings.h"

namespace tandem {

class GameOverAd : public engine::Component {
public:
    GameOverAd() { setTicking(false); }

    /// The build's settings (store base and the fixed package).
    ServiceSettings settings;

    /// Opens the fixed game's details page; nothing when the settings give no address.
    void GameOverAdLink();
};

}  // namespace tandem
