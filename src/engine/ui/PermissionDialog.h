#pragma once
// Our stand-in for the platform's permission question: a modal dialog on its own canvas, above
// every game popup and kept across scene loads, asking "Allow <product> to <what>?" with three
// buttons, `Allow`, `Deny` and `DontAskAgain`. install() makes it the presenter of
// engine::Permissions; the object is made the first time a question is shown and hidden after
// each answer.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/device/Permissions.h"

#include <functional>
#include <string>

namespace engine::ui {

class Text;

class PermissionDialog : public Component {
public:
    PermissionDialog() { setTicking(false); }

    /// Sort order of its canvas: above the game's canvases and popups.
    static constexpr int kSortOrder = 10000;

    /// Registers the dialog as the presenter of Permissions.
    static void install();
    /// Shows the question for `permission` in the current engine's world; `answer` gets the
    /// player's choice. Without a running engine nothing is shown and nothing answered.
    static void present(const std::string& permission, std::function<void(Permissions::Answer)> answer);
    /// The dialog, once made (null before the first question or after its world went).
    static PermissionDialog* current();
    /// The question asked for a permission, with the product's name, in the current language.
    static std::string question(const std::string& permission);

    /// The three buttons.
    void Allow();
    void Deny();
    void DontAskAgain();
    /// The permission being asked, empty while hidden.
    const std::string& permission() const { return permission_; }

private:
    static PermissionDialog& build(World& world);
    void reply(Permissions::Answer answer);

    std::string permission_;
    std::function<void(Permissions::Answer)> reply_;
    Ref<Text> message_;
};

}  // namespace engine::ui
