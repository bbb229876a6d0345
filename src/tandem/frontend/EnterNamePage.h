#pragma once
// The enter-name page: asks for a name and keeps its own stored copy ("mynamestrdec"). An empty
// entry, or one of blanks only, is refused with the error message; a name longer than the field
// allows is cut to the field's limit. The stored name is only ever shown as plain text.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/state/SharedState.h"

namespace engine {
class GameObject;
class Transform;
class World;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace tandem {

class EnterNamePage : public engine::Component, public EnterNamePageShared {
public:
    EnterNamePage() { setTicking(false); }

    /// The name entry.
    engine::Ref<engine::ui::InputField> nameField;
    /// The text that displays what was typed (the field's own text).
    engine::Ref<engine::ui::Text> myName;
    /// Shown when an entry is refused.
    engine::Ref<engine::GameObject> errorMsg;

    /// The page of the current scene.
    static inline engine::InstanceSlot<EnterNamePage> instance;

    /// Bound to the continue button: refuses a blank entry, else stores it and hides the page.
    void ContinueButtonClicked();

protected:
    void awake() override;
    void onDestroy() override;
};

/// Builds the enter-name page hidden under `canvas` (field, error message, continue button).
EnterNamePage& BuildEnterNamePage(engine::World& world, engine::Transform& canvas);

}  // namespace tandem
