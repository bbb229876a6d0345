#pragma once
// A coin counter of the menu scene: owns one coin text showing the stored total (CoinsTotal) and
// the refresh hook that pages run to bring every registered coin text up to date. The newest one
// is `instance`.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace tandem {

class CoinsUpdate : public engine::Cloneable<CoinsUpdate> {
public:
    CoinsUpdate() { setTicking(false); }
    /// A copy owns the same text but starts with an empty hook (it registers itself when created).
    CoinsUpdate(const CoinsUpdate& other);

    /// The coin text this component owns (a scene value).
    engine::Ref<engine::ui::Text> totalCoinsTxt;
    /// The refresh hook: running it refreshes every registered coin text; empty, it does nothing.
    engine::Event<> UpdateCoinsAction;
    /// The most recently created one.
    static inline engine::InstanceSlot<CoinsUpdate> instance;

    /// The stored "totalCoins" (0 when absent).
    int TotalCoins() const;
    /// Stores the total and shows it in this component's own text at once; runs no hook.
    void setTotalCoins(int value);
    /// Shows the stored total in this component's text.
    void UpdateCoinsTxt();
    /// Adds `amount` to the stored total (CoinsTotal::AddCoins); refreshes no text.
    static void AddCoins(int amount);

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void show(int total);

    engine::Event<>::Id refreshId_ = 0;  // 0 = not registered
};

}  // namespace tandem
