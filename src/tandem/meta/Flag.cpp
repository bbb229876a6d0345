/*
 * Runs one language button through two timed routines. start() finds the popup, takes the language
 * name from the label and binds the press; the routines then compare or apply that name and raise
 * the popup's highlighter with this button's transform.
 */
#include "tandem/meta/Flag.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tandem/meta/LanguageSelection.h"
#include "tandem/services/AnalyticsController.h"

#include <spdlog/spdlog.h>

namespace tandem {

using engine::locale::Localization;

void Flag::start() {
    languageselection = engine::Ref<LanguageSelection>(world().findObjectOfType<LanguageSelection>(true));
    if (!thisBtn) thisBtn = engine::Ref<engine::ui::Button>(gameObject().getComponent<engine::ui::Button>());
    // Must come before GetLanguages is started and the press is bound, as both routines work with
    // flagName.
    if (const engine::ui::Text* label = flagTxt.get()) flagName = label->text();
    runAsync(GetLanguages());
    // Each press runs its own routine: presses during a pending wait apply in order.
    if (engine::ui::Button* button = thisBtn.get())
        button->onClick().addListener([this] { runAsync(ApplyLanguages()); });
}

engine::Routine Flag::GetLanguages() {
    co_await engine::WaitForRealSeconds{kHighlightDelay};
    // No listener once the popup has been hidden meanwhile: then nothing is marked.
    if (Localization::instance().currentName() == flagName)
        if (LanguageSelection* selection = languageselection.get()) selection->onHighlighter.raise(&transform());
}

engine::Routine Flag::ApplyLanguages() {
    co_await engine::WaitForRealSeconds{kApplyDelay};
    Localization& package = Localization::instance();
    // An unknown name leaves the current language and the highlight as they are.
    if (!package.hasLanguage(flagName)) {
        spdlog::warn("Language name not matched : {}", flagName);
        co_return;
    }
    package.setCurrentLanguage(flagName);
    // Logged after the switch, so currentName() is already the new language.
    if (AnalyticsController* analytics = AnalyticsController::instance.get())
        analytics->LogAnalyticsEvent("Language_" + package.currentName(), "Language_", "");
    if (LanguageSelection* selection = languageselection.get()) selection->onHighlighter.raise(&transform());
}

// The popup reference isn't remapped, since start() looks it up afresh for each copy.
void Flag::remapReferences(const engine::CloneMap& map) {
    map.remap(flagImg);
    map.remap(flagTxt);
    map.remap(thisBtn);
}

}  // namespace tandem
