#pragma once
// The named-button dispatcher, one per scene: a named button passes its name to StringName,
// which plays the press animation and the button sound at once and performs the name's action
// 0.4 s later (game time, so it waits while the game is paused). Only the last name is kept: a
// second press within 0.4 s makes both dispatches perform the second button's action.
//
// Each name's action is registered by the part of the scene that owns it (the page handler its
// page changes, the garage its browsing and buying, the settings page its sound toggle, the
// level scene "Home" and "2xCoins"); the service hub's actions ("Rate", "Share", "MoreGames",
// "Language", "WatchVideo200") are there from the start. A name without an action does nothing.
// A rewarded video that is closed before its end or fails pays nothing.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {
class GameObject;
class Script;
namespace ui {
class Button;
}
}  // namespace engine

namespace tandem {

class UIInputHandler : public engine::Component {
public:
    /// The name received last.
    std::string buttonName;
    /// The button pressed last (its press animation).
    engine::Ref<engine::GameObject> pressedButton;
    /// Easing curve of the press animation.
    engine::Ease effectType = engine::Ease::Linear;

    static inline engine::InstanceSlot<UIInputHandler> instance;

    UIInputHandler();

    /// A named button was pressed: the press animation and the button sound now, the action of
    /// `name` 0.4 s later (game time).
    void StringName(const std::string& name);
    /// Performs the action of buttonName.
    void ButtonClick();
    /// Shrinks the pressed button to 0.8 in x and y over 0.05 s (effectType) and schedules
    /// ButtonUpAnim 0.1 s later; both run on real time, so a paused game still shows them.
    void ButtonDownAnim();
    /// Puts the pressed button's x and y scale back to 1 at once.
    void ButtonUpAnim();

    /// The action of `name` in this scene; registering a name again replaces its action.
    void RegisterAction(const std::string& name, std::function<void()> action);
    bool HasAction(const std::string& name) const { return actions_.count(name) != 0; }

    /// Makes `button` a named button: a click passes `name` to the scene's dispatcher.
    static void BindNamedButton(engine::ui::Button& button, const std::string& name);

protected:
    void awake() override;
    void onDestroy() override;

private:
    void RegisterServiceActions();
    static void restoreScale(const engine::Ref<engine::GameObject>& button);
    // Set by a bound button just before StringName: that button is the one pressed, whatever
    // the event system has selected (a scripted click selects nothing).
    bool pressedByBinding_ = false;
    std::unordered_map<std::string, std::function<void()>> actions_;
};

/// The script action `press NAME`: passes NAME to the scene's dispatcher, as a named button
/// would (the press animation goes to the selected element, if any).
void definePressAction(engine::Script& script);

}  // namespace tandem
