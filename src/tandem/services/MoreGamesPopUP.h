#pragma once
// The more-games popup: two picture buttons leading to the publisher's other games, and a close
// button. The hub owns the popup and its two image slots; the links are read from the
// configuration reader at the moment of the click, so a popup shown before the promotion
// document arrived opens nothing. Each showing scales it in from nothing.

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <string>

namespace tandem {

class MoreGamesPopUP : public engine::Component {
public:
    /// "MoreGamesBtn1" / "MoreGamesBtn2": open MoreGamesImgLink1 / 2; "CloseBtn": hide the popup.
    /// Any other name does nothing.
    void OnButtonClick(const std::string& name);
    /// Hides the popup.
    void CloseMoreGamesPopup();

    /// Seconds of the scale-in (spring curve, real time so it opens over a paused page too).
    static constexpr float kScaleInSeconds = 0.5f;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 normalScale_{1.0f};
};

}  // namespace tandem
