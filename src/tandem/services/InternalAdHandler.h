#pragma once
// The internal promotion popup: one of the publisher's games, picture and text, chosen by the
// configuration's order list each time the popup is shown, with a rotating fallback when the
// order gives no usable picture. The picture of game 0 leads to its store page. Lives with the
// hub's popups; its positions are for the run only.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/services/ServiceSettings.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class InternalAdHandler : public engine::Component {
public:
    // ---- Fields, in declaration order ----
    /// This game's place in the picture list, skipped when the order picks it; -1 skips nothing.
    int currentGameIndex = -1;
    /// Where the chosen picture goes.
    engine::Ref<engine::ui::Image> internalAd;
    /// The promoted games' pictures.
    std::vector<std::shared_ptr<const engine::ui::Sprite>> internalAdSprites;
    /// Where the chosen text goes.
    engine::Ref<engine::ui::Text> motivationalText;
    /// One text per picture, in the same order.
    std::vector<std::string> motivationsTextStr;
    /// The close button (scales in last) and the backdrop (fades in).
    engine::Ref<engine::GameObject> closeBtn, bg;
    /// The picture shown now; -1 when the list had no picture to show.
    int currentXmlIndex = 0;

    /// The build's settings (the store page of picture 0).
    ServiceSettings settings;

    /// The current handler; Instance() looks one up when none registered yet.
    static inline engine::InstanceSlot<InternalAdHandler> instance;
    /// Fallback position in the picture list, for the run.
    static inline int internalAdIndex = 0;

    /// `instance`, found in the world (hidden objects too) on first use.
    static InternalAdHandler* Instance();

    /// Chooses a picture and its text by the order list and shows them.
    void ShowInternalAdFromXml();
    /// On picture 0, opens its game's store details page; on any other, nothing.
    void AdClick();
    /// Hides the popup.
    void CloseAd();

    /// Timings of a showing (real time): backdrop fade, popup scale-in, close button after its delay.
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kScaleInSeconds = 0.5f;
    static constexpr float kCloseDelaySeconds = 2.0f;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    /// Puts picture and text `index` in their slots; false when the index is outside either list.
    bool showPicture(int index);
    void showFallback();
    void playShowing();
    void stopShowing();

    glm::vec3 normalScale_{1.0f}, closeScale_{1.0f};
};

}  // namespace tandem
