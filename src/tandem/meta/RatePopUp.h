#pragma once
// The rate prompt (the hub's ratePopup): the configuration's rate text over a row of stars. A
// rating of 4 or more offers the rate button (the game's store page), a lower one only the
// continue button. It grows in over a fading backdrop and shrinks away when closed. Pressing
// the rate button once keeps the hub from ever showing it again.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tandem {

class RatePopUp : public engine::Component {
public:
    /// Ratings from this one up lead to the store page.
    static constexpr int kRateFrom = 4;

    /// The backdrop (its CanvasGroup fades in).
    engine::Ref<engine::GameObject> Bg;
    /// The panel that grows in and shrinks away.
    engine::Ref<engine::GameObject> popup;
    engine::Ref<engine::ui::Text> rateDescription;
    /// The lit stars, in order (star n is stars[n - 1]).
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> tapToContinueBtn;
    engine::Ref<engine::GameObject> rateBtn;

    /// The panel grows from nothing in 1 s (easeOutBack) while the backdrop fades in (0.5 s).
    void TweenIn();
    /// Star `_index` (1-based) pressed: lights stars 1.._index, puts out the rest, and shows
    /// the rate button (4 or more) or the continue button.
    void StarClicked(int _index);
    /// The hub's RateApp, then RateClose.
    void RateYes();
    /// Shrinks the panel away (0.2 s), then hides the prompt 0.3 s after the call.
    void RateClose();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void CloseMe();

    bool shownBefore_ = false;
};

}  // namespace tandem
