#pragma once
// The localisation package: the languages the game speaks, their translations, and the current
// language. Interface texts are written in English in the code and in the scene builders; the
// English text is the message id, and each language file maps ids to translations (ids with
// numbered arguments "{0}", "{1}" keep them in every translation). A text without a
// translation shows its English form.
//
// The current language is remembered in the key-value store (kStoreKey) and restored at start:
// the stored name, else the device's preferred languages, else the default language. Setting it
// bumps version(), which every localised ui::Text compares to retranslate itself lazily, raises
// changed and writes trace event `language` {name, code}.
//
// Names: a language is known by its name ("Portuguese (Brazil)") and by its code ("pt-BR").
// findLanguage accepts either, ignoring case, and lets the region part be dropped on either side:
// "Portuguese", "pt", "pt-PT" and "Portuguese (Portugal)" all find "Portuguese (Brazil)" when no
// closer language exists. Disabled languages are never found.
// Main thread only.

#include "engine/core/Event.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::locale {

struct Language {
    std::string name;  ///< "German", "Portuguese (Brazil)": what the flag buttons hand over
    std::string code;  ///< "de", "pt-BR"
    bool enabled = true;
    /// English message id -> translation. Empty for the default language.
    std::map<std::string, std::string, std::less<>> texts;
};

class Localization {
public:
    static constexpr std::string_view kStoreKey = "selectedLanguage";

    /// The one package of the program (tests may reset() it).
    static Localization& instance();

    /// Reads `<folder>/languages.json` and every language file it names. False with one line
    /// naming the file, the field and the problem (an id that is not an English text, a
    /// translation missing an argument of its id, a duplicate name or code...). On failure the
    /// package keeps what it had.
    bool load(const std::filesystem::path& folder, std::string& error);
    /// Sets the languages directly (tests); the first one is the default.
    void setLanguages(std::vector<Language> languages);
    /// Back to only the built-in default language (English, no translations), version bumped.
    void reset();

    /// The current language after start: the stored choice if it is still known, else the
    /// first of `preferred` (device locales such as "de-DE") that is known, else the default.
    /// Stores nothing; writes trace `language`.
    void restore(std::span<const std::string> preferred);

    const std::vector<Language>& languages() const { return languages_; }
    const Language& current() const;
    const std::string& currentName() const { return current().name; }
    /// The language a name or code stands for (see the header), or nullptr.
    const Language* findLanguage(std::string_view nameOrCode) const;
    bool hasLanguage(std::string_view nameOrCode) const { return findLanguage(nameOrCode) != nullptr; }
    /// Switches to the language found for the name and stores its name. False (nothing
    /// changes) when no language is found.
    bool setCurrentLanguage(std::string_view nameOrCode);

    /// The current language's text for an English id (the id itself when untranslated).
    std::string translate(std::string_view id) const;
    /// translate, then "{0}", "{1}"... replaced by the arguments.
    std::string format(std::string_view id, std::span<const std::string> args) const;

    /// Bumped on every change of the current language or of the tables.
    std::uint64_t version() const { return version_; }
    /// Raised after the current language changed.
    Event<> changed;

private:
    Localization();
    void switchTo(std::size_t index);

    std::vector<Language> languages_;
    std::size_t current_ = 0;
    std::uint64_t version_ = 1;
};

/// Localization::instance().translate(id).
std::string tr(std::string_view id);
/// Localization::instance().format(id, {args...}).
std::string tr(std::string_view id, std::initializer_list<std::string> args);
/// Replaces "{0}", "{1}"... in `pattern` by the arguments (no translation).
std::string substitute(std::string_view pattern, std::span<const std::string> args);

}  // namespace engine::locale
