/*
 * Edits a string from the typed characters and backspaces of each frame while the field is
 * focused. A click or selection leads to activate(); deselection, disabling or submit leads to
 * deactivate(), which reports the final text. Typed edits go through setText(), which cuts,
 * stores, redisplays and then notifies. refreshDisplay() copies the state to the text, caret and
 * placeholder.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine::ui {

namespace {
std::string cut(std::string s, int limit) {
    // The limit counts characters but resize() takes bytes, so utf8Prefix converts between them.
    if (limit > 0 && utf8Length(s) > static_cast<std::size_t>(limit))
        s.resize(utf8Prefix(s, static_cast<std::size_t>(limit)));
    return s;
}
double realNow() { return Time::state() ? Time::state()->unscaledTime : 0.0; }
}  // namespace

void InputField::setText(std::string text) {
    text = cut(std::move(text), limit_);
    // Compared after the cut, so typing into a full field raises no event: with limit 3, "abcd"
    // becomes "abc" again.
    if (text == text_) return;
    text_ = std::move(text);
    refreshDisplay();
    onValueChanged_.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
    text_ = cut(std::move(text), limit_);
    refreshDisplay();
}

void InputField::setCharacterLimit(int limit) {
    limit_ = std::max(0, limit);
    setText(text_);
}

void InputField::setTextComponent(Text* t) {
    textComponent_ = Ref<Text>(t);
    refreshDisplay();
}

void InputField::setPlaceholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    refreshDisplay();
}

void InputField::activate() {
    // A press may arrive both as a click and as a selection; the focus test makes the second call
    // do nothing.
    if (focused_ || !interactable() || !isActiveAndEnabled()) return;
    focused_ = true;
    caretStart_ = realNow();
    if (auto* in = input::Input::find()) in->startTextInput();
    refreshDisplay();
}

void InputField::deactivate() {
    // Keeps onEndEdit to one call per edit, for example when a deselect follows a submit.
    if (!focused_) return;
    focused_ = false;
    if (auto* in = input::Input::find()) in->stopTextInput();
    refreshDisplay();
    onEndEdit_.invoke(text_);
}

void InputField::onPointerClick(const PointerEventData&) { activate(); }

void InputField::onSelect() {
    Selectable::onSelect();
    activate();
}

void InputField::onDeselect() {
    Selectable::onDeselect();
    deactivate();
}

void InputField::onEnable() {
    Selectable::onEnable();
    refreshDisplay();
}

void InputField::onDisable() {
    // Ends a running edit before the base class is disabled.
    deactivate();
    Selectable::onDisable();
}

void InputField::update() {
    if (!focused_) return;
    if (auto* in = input::Input::find()) {
        std::string t = text_;
        // Injected keys (scripts) arrive as key presses without SDL's key-down count.
        int backspaces = in->backspaces();
        if (backspaces == 0 && in->keyDown(SDL_SCANCODE_BACKSPACE)) backspaces = 1;
        // Backspaces are applied before typed characters: "ab" with one backspace and "c" gives
        // "ac".
        for (int i = 0; i < backspaces; ++i) utf8PopBack(t);
        for (char c : in->typedText())
            if (c != '\n' && c != '\r') t.push_back(c);
        if (t != text_) {
            // Set before setText(), whose refresh reads it to show the caret.
            caretStart_ = realNow();
            setText(std::move(t));
        }
        // Checked last, so characters typed in the same frame are part of the submitted text.
        if (in->submitPressed()) {
            deactivate();
            return;
        }
    }
    // Needed even without a change, to keep the caret blinking.
    refreshDisplay();
}

void InputField::refreshDisplay() {
    if (Text* t = textComponent_.get()) {
        t->setText(text_);
        // Caret blinks twice a second on real time, on right after each key.
        const bool on = focused_ && std::fmod(realNow() - caretStart_, 1.0) < 0.5;
        t->setCaretVisible(on);
    }
    if (Graphic* p = placeholder_.get()) p->gameObject().setActive(text_.empty());
}

void InputField::remapReferences(const CloneMap& map) {
    Selectable::remapReferences(map);
    map.remap(textComponent_);
    map.remap(placeholder_);
    onValueChanged_.remapReferences(map);
    onEndEdit_.remapReferences(map);
}

}  // namespace engine::ui
