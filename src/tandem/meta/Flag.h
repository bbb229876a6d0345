#pragma once
// One flag button of the language popup, copied from the popup's template: its picture, its
// label (the language's name, a plain text: a name is never translated) and the language it
// selects. A press switches the package to that language 100 ms later; 2 s after the button
// is made it marks itself if its language is the current one. Both waits are real time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace tandem {

class LanguageSelection;

class Flag : public engine::Cloneable<Flag> {
public:
    Flag() { setTicking(false); }
    Flag(const Flag&) = default;

    static constexpr double kApplyDelay = 0.1;
    static constexpr double kHighlightDelay = 2.0;

    engine::Ref<engine::ui::Image> flagImg;
    /// The language name as label.
    engine::Ref<engine::ui::Text> flagTxt;
    /// The language this button selects (read from flagTxt at start).
    std::string flagName;
    /// When not set, the button on this object.
    engine::Ref<engine::ui::Button> thisBtn;
    /// The popup that built it.
    engine::Ref<LanguageSelection> languageselection;

    /// Bound to the button: after 100 ms, switches to flagName if the package knows it.
    engine::Routine ApplyLanguages();
    /// After 2 s, marks this button if its language is the current one.
    engine::Routine GetLanguages();

    void remapReferences(const engine::CloneMap& map) override;

protected:
    void start() override;
};

}  // namespace tandem
