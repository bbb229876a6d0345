#include "tandem/frontend/CoinsUpdate.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "tandem/state/CoinsTotal.h"

#include <string>

namespace tandem {

CoinsUpdate::CoinsUpdate(const CoinsUpdate& other) : Cloneable(other), totalCoinsTxt(other.totalCoinsTxt) {}

void CoinsUpdate::remapReferences(const engine::CloneMap& map) { map.remap(totalCoinsTxt); }

void CoinsUpdate::awake() {
    instance.set(this);
    // Registered once here; hiding removes it for good, so a component shown again is no
    // longer refreshed by the hook until a new CoinsUpdate is created.
    refreshId_ = UpdateCoinsAction.subscribe([this] { UpdateCoinsTxt(); });
}

void CoinsUpdate::onDisable() {
    if (refreshId_ == 0) return;
    UpdateCoinsAction.unsubscribe(refreshId_);
    refreshId_ = 0;
}

void CoinsUpdate::onDestroy() { instance.clearIf(this); }

int CoinsUpdate::TotalCoins() const { return CoinsTotal::TotalCoins(); }

void CoinsUpdate::setTotalCoins(int value) {
    CoinsTotal::SetTotalCoins(value);
    show(value);
}

void CoinsUpdate::UpdateCoinsTxt() { show(TotalCoins()); }

void CoinsUpdate::AddCoins(int amount) { CoinsTotal::AddCoins(amount); }

void CoinsUpdate::show(int total) {
    if (engine::ui::Text* text = totalCoinsTxt.get()) text->setText(std::to_string(total));
}

}  // namespace tandem
