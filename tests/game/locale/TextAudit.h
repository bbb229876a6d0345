#pragma once
// Checks every localised text of a world in every language: its message id is an English text
// of assets/locale/en.json, and at its fitted size it lies inside its box. Languages come from
// the shipped assets/locale; the real font is needed (a test skips without it). Each fault is
// reported once, however many times the same text is checked.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace localetest {

inline const std::filesystem::path kLocaleDir = std::filesystem::path(TD_SOURCE_ASSETS) / "locale";
inline constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// The message ids of one language file (its "texts" keys).
inline std::set<std::string> idsOf(const std::filesystem::path& file) {
    std::set<std::string> out;
    std::ifstream in(file);
    if (!in) return out;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("texts") && doc["texts"].is_object())
        for (const auto& [id, text] : doc["texts"].items()) out.insert(id);
    return out;
}

/// Why texts cannot be laid out as a player sees them, or "" when they can.
inline std::string fontProblem() {
    engine::ui::Fonts::setPaths(kRegularFont, kBoldFont);
    if (!std::filesystem::exists(kRegularFont) || !engine::ui::Fonts::available() ||
        !engine::ui::Fonts::available(true))
        return std::string("the DejaVu fonts (") + kRegularFont +
               ", bold) are not installed; "
               "scripts/install-deps.sh installs them";
    return {};
}

class TextAudit {
public:
    TextAudit() : english_(idsOf(kLocaleDir / "en.json")) {
        std::string error;
        loaded_ = engine::locale::Localization::instance().load(kLocaleDir, error);
        EXPECT_TRUE(loaded_) << error;
        EXPECT_FALSE(english_.empty()) << "no texts in " << (kLocaleDir / "en.json");
    }
    ~TextAudit() {
        if (std::getenv("TD_AUDIT_DEBUG"))
            for (auto& u : used_) std::printf("USED %s\n", u.c_str());
        if (std::getenv("TD_AUDIT_DEBUG")) std::printf("CHECKED %zu\n", checked_);
        engine::locale::Localization::instance().reset();
        // The scenes here run without a UiSystem, which would close the fonts it opened.
        engine::ui::Fonts::shutdown();
    }
    TextAudit(const TextAudit&) = delete;
    TextAudit& operator=(const TextAudit&) = delete;

    /// Every localised text of the world now, shown or not (rects do not depend on it), in
    /// every language; `where` names the moment in the failures. Back to English after.
    void check(engine::World& world, const std::string& where) {
        std::vector<engine::ui::Text*> texts;
        for (engine::GameObject* root : world.roots()) root->getComponentsInChildren(texts, true);
        std::vector<engine::ui::Text*> localised;
        for (engine::ui::Text* t : texts) {
            if (!t->localized()) continue;
            localised.push_back(t);
            used_.insert(t->key());
            if (!english_.contains(t->key()))
                report(where + ": " + t->gameObject().path() + " shows message id \"" + t->key() +
                       "\", which assets/locale/en.json does not list");
        }
        auto& package = engine::locale::Localization::instance();
        for (const engine::locale::Language& language : package.languages()) {
            if (!language.enabled) continue;
            package.setCurrentLanguage(language.code);
            for (engine::ui::Text* t : localised) {
                if (t->fits()) continue;
                const glm::vec2 box = t->rect().size();
                std::ostringstream line;
                line << where << ": " << t->gameObject().path() << " [" << language.code << "] \"" << t->text()
                     << "\" does not fit its " << box.x << " x " << box.y << " box even at size " << t->fittedFontSize()
                     << " (font " << t->fontSize() << ", smallest " << t->minFontSize() << ")";
                report(line.str());
            }
        }
        package.setCurrentLanguage(package.languages().front().code);
        checked_ += localised.size();
    }

    /// Localised texts checked so far (counting repeats).
    std::size_t checked() const { return checked_; }
    /// Message ids seen so far.
    const std::set<std::string>& used() const { return used_; }
    bool loaded() const { return loaded_; }

private:
    void report(const std::string& what) {
        if (reported_.insert(what.substr(what.find(": ") + 2)).second) ADD_FAILURE() << what;
    }

    std::set<std::string> english_;
    std::set<std::string> used_;
    std::set<std::string> reported_;
    std::size_t checked_ = 0;
    bool loaded_ = false;
};

}  // namespace localetest
