#include "tandem/state/CoinsUpdate.h"

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "tandem/state/GameEnum.h"

#include <algorithm>
#include <climits>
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

int CoinsUpdate::TotalCoins() const { return engine::Store::getInt(GameEnum::TotalCoins); }

void CoinsUpdate::setTotalCoins(int value) {
    engine::Store::setInt(GameEnum::TotalCoins, value);
    show(value);
}

void CoinsUpdate::UpdateCoinsTxt() { show(TotalCoins()); }

void CoinsUpdate::AddCoins(int amount) {
    // No limit on the total; past the int range it stops at the edge instead of wrapping.
    const long long sum = static_cast<long long>(engine::Store::getInt(GameEnum::TotalCoins)) + amount;
    engine::Store::setInt(GameEnum::TotalCoins, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

void CoinsUpdate::show(int total) {
#if TD_HAVE_ENGINE_UI
    if (engine::ui::Text* text = totalCoinsTxt.get()) text->setText(std::to_string(total));
#else
    (void)total;  // without the interface module no text can exist to show it in
#endif
}

} // namespace tandem
