#pragma once
// A one-line text entry: a press selects it and starts SDL text input (the phone's keyboard
// appears); typed text and backspaces edit it, Enter or a press elsewhere ends the edit. Shows
// its text in a Text child with a blinking caret while editing, and the placeholder while empty.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace engine::ui {

class Text;
class Graphic;

class InputField : public Cloneable<InputField, Selectable>, public IPointerClickHandler {
public:
    InputField() { setTicking(true); }
    InputField(const InputField&) = default;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the character limit); listeners hear a change.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    /// Maximum number of characters (code points); 0 = no limit.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* t);
    /// Shown while the text is empty (usually a grey Text).
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    /// Starts editing (as a press does) / ends it.
    void activate();
    void deactivate();

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    /// Called with the text when an edit ends.
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void onPointerClick(const PointerEventData& e) override;
    void onSelect() override;
    void onDeselect() override;
    void remapReferences(const CloneMap& map) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void refreshDisplay();

    std::string text_;
    int limit_ = 0;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    double caretStart_ = 0.0;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine::ui
