/*
 * Holds the table of languages and the index of the current one, and looks up texts by their
 * English id. load, setLanguages and reset replace the whole table, put at least one language in
 * it and bump version_, so current() can index it unchecked. restore and setCurrentLanguage both
 * resolve a name through findLanguage and hand its index to switchTo, which also writes the trace
 * and raises changed. Pointers and references into the table last only until it is next replaced.
 */
#include "engine/locale/Localization.h"

#include "engine/core/Trace.h"
#include "engine/data/DataFile.h"
#include "engine/store/Store.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace engine::locale {

namespace {

Language builtInDefault() { return Language{"English", "en", true, {}}; }

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text can give where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool sameText(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// "Portuguese (Brazil)" -> "Portuguese"; "pt-BR" / "pt_BR" -> "pt"; anything else unchanged.
std::string withoutRegion(std::string_view s) {
    if (const auto paren = s.find(" ("); paren != std::string_view::npos && s.ends_with(')'))
        return std::string(s.substr(0, paren));
    // Cuts at the first separator, so a code with several parts keeps only its language:
    // "zh-Hant-TW" gives "zh".
    if (const auto dash = s.find_first_of("-_"); dash != std::string_view::npos) return std::string(s.substr(0, dash));
    return std::string(s);
}

// Calls found(start, length, n) for each numbered argument "{n}" of s, in order.
template <class Found>
void scanArguments(std::string_view s, Found&& found) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{') continue;
        std::size_t j = i + 1;
        std::size_t n = 0;
        // Reads at most three digits, so n stays within 999 and cannot overflow. For "{12}" at i =
        // 0 the loop ends with j = 3 and n = 12, and the reported length is 4. "{1234}" stops at
        // the '4', which is not '}', so it counts as plain text.
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && j - i < 4)
            n = n * 10 + static_cast<std::size_t>(s[j++] - '0');
        if (j > i + 1 && j < s.size() && s[j] == '}') {
            found(i, j + 1 - i, n);
            // The loop's ++i then steps past the '}'. Without a match i moves by one only, so
            // "{{0}" still finds the argument at its second brace.
            i = j;
        }
    }
}

// The numbered arguments "{0}", "{1}"... a text uses.
std::set<std::size_t> arguments(std::string_view s) {
    // A set ignores order and repeats, so "{1}: {0}" and "{0} of {1}" compare equal.
    std::set<std::size_t> out;
    scanArguments(s, [&](std::size_t, std::size_t, std::size_t n) { out.insert(n); });
    return out;
}

}  // namespace

Localization& Localization::instance() {
    static Localization package;
    return package;
}

Localization::Localization() { languages_.push_back(builtInDefault()); }

void Localization::reset() {
    languages_.assign(1, builtInDefault());
    current_ = 0;
    ++version_;
}

void Localization::setLanguages(std::vector<Language> languages) {
    if (languages.empty()) languages.push_back(builtInDefault());
    languages_ = std::move(languages);
    // The old index may lie beyond the end of the new, shorter list.
    current_ = 0;
    ++version_;
}

bool Localization::load(const std::filesystem::path& folder, std::string& error) {
    // Everything is read into this local list and moved into languages_ only at the end, so a
    // failed load leaves the table, the current language and version_ untouched.
    std::vector<Language> loaded;
    const bool ok = data::readOrReport(
        [&] {
            const data::Document index = data::Document::read(folder / "languages.json", "locale/languages.json");
            data::Object root = index.root().object();
            const data::Array list = root.required("languages").array(1, 64);
            // Runs parallel to loaded: files[i] holds the texts of loaded[i], so both are pushed
            // together.
            std::vector<std::string> files;
            for (std::size_t i = 0; i < list.size(); ++i) {
                data::Object entry = list[i].object();
                Language lang;
                lang.name = entry.required("name").string(64, true);
                lang.code = entry.required("code").string(16, true);
                entry.read("enabled", lang.enabled);
                const data::Value file = entry.required("file");
                const std::string fileName = file.string(64, true);
                // Refuses names with a separator or a leading dot, such as "../de.json".
                if (fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
                    fileName.starts_with('.'))
                    file.fail("a file name beside languages.json, not a path");
                // Compares with the earlier entries ignoring case, as findLanguage does; of two
                // languages called "pt-BR" and "PT-br" it could only ever return the first enabled
                // one.
                for (const Language& other : loaded) {
                    if (sameText(other.name, lang.name)) entry.required("name").fail("a second language of this name");
                    if (sameText(other.code, lang.code)) entry.required("code").fail("a second language of this code");
                }
                entry.rejectUnknownKeys();
                files.push_back(fileName);
                loaded.push_back(std::move(lang));
            }
            root.rejectUnknownKeys();
            // restore falls back to index 0 without testing enabled, so the first language has to
            // be usable.
            if (!loaded.front().enabled) list[0].fail("the default (first) language cannot be disabled");

            // The first language must be read first: its ids are the set that the later files are
            // checked against.
            for (std::size_t i = 0; i < loaded.size(); ++i) {
                const data::Document doc = data::Document::read(folder / files[i], "locale/" + files[i]);
                data::Object top = doc.root().object();
                data::Object texts = top.required("texts").object();
                for (const std::string& id : texts.keys()) {
                    const data::Value v = texts.required(id);
                    std::string text = v.string(4096);
                    if (i > 0 && !loaded.front().texts.contains(id))
                        v.fail("not an English text of locale/" + files[0]);
                    // Compares argument sets, so a translation may reorder or repeat them. For the
                    // id "{0} of {1}", "{1}: {0}" passes, while "{0}" alone fails.
                    if (arguments(text) != arguments(id)) v.fail("the translation must keep the arguments of its id");
                    loaded[i].texts.emplace(id, std::move(text));
                }
                top.rejectUnknownKeys();
            }
            for (std::size_t i = 1; i < loaded.size(); ++i) {
                // A gap is only warned about, since translate returns the id for a text it does
                // not find.
                std::size_t missing = 0;
                for (const auto& [id, text] : loaded.front().texts)
                    if (!loaded[i].texts.contains(id)) ++missing;
                if (missing)
                    spdlog::warn("locale: {} has no translation of {} text(s); they show in {}", loaded[i].name,
                                 missing, loaded.front().name);
            }
        },
        error);
    if (!ok) return false;
    // A copy, because currentName() refers into the table that the next line replaces.
    const std::string previous = currentName();
    languages_ = std::move(loaded);
    current_ = 0;
    // Keeps the language across a reload by its exact name, as its position may have changed. If
    // it is gone or disabled, index 0 stays.
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].name == previous && languages_[i].enabled) current_ = i;
    ++version_;
    return true;
}

const Language& Localization::current() const { return languages_[current_]; }

const Language* Localization::findLanguage(std::string_view wanted) const {
    if (wanted.empty()) return nullptr;
    // Closest first: the whole name or code, then with the region dropped on one side or both.
    const std::string bare = withoutRegion(wanted);
    // Returns the first enabled match in table order, so that order decides between equally close
    // languages, such as two regions of one language.
    const auto pass = [&](auto&& matches) -> const Language* {
        for (const Language& l : languages_)
            if (l.enabled && matches(l)) return &l;
        return nullptr;
    };
    if (auto* l = pass([&](const Language& l) { return sameText(l.name, wanted) || sameText(l.code, wanted); }))
        return l;
    if (auto* l = pass([&](const Language& l) { return sameText(l.name, bare) || sameText(l.code, bare); })) return l;
    // For "pt-PT" with only "pt-BR" in the table, the first pass finds nothing, the second
    // compares "pt" with "pt-BR" and fails, and this one reduces both sides to "pt" and matches.
    return pass([&](const Language& l) {
        return sameText(withoutRegion(l.name), bare) || sameText(withoutRegion(l.code), bare);
    });
}

// The index must be valid for languages_. State is updated before changed is raised, so listeners
// already read the new language and version.
void Localization::switchTo(std::size_t index) {
    current_ = index;
    ++version_;
    Trace::emit("language", {{"name", current().name}, {"code", current().code}});
    changed.raise();
}

bool Localization::setCurrentLanguage(std::string_view nameOrCode) {
    const Language* found = findLanguage(nameOrCode);
    if (!found) return false;
    // Stores the full name from the table, not the caller's wording: a request for "pt" that finds
    // "Portuguese (Brazil)" saves the latter.
    Store::setString(kStoreKey, found->name);
    // found points into languages_, so its distance from the first element is its index.
    switchTo(static_cast<std::size_t>(found - languages_.data()));
    return true;
}

void Localization::restore(std::span<const std::string> preferred) {
    const Language* chosen = nullptr;
    if (Store::hasKey(kStoreKey)) {
        const std::string stored = Store::getString(kStoreKey);
        // A stored language that has since been disabled also gives nullptr here and is chosen
        // again.
        chosen = findLanguage(stored);
        if (!chosen) spdlog::warn("locale: the stored language '{}' is not known; choosing again", stored);
    }
    // Skipped when the stored choice was found; otherwise stops at the first preferred locale that
    // matches, so their order is their priority.
    for (std::size_t i = 0; !chosen && i < preferred.size(); ++i) chosen = findLanguage(preferred[i]);
    // Runs even if the index stays the same, so changed is raised on each restore.
    switchTo(chosen ? static_cast<std::size_t>(chosen - languages_.data()) : 0);
}

std::string Localization::translate(std::string_view id) const {
    const auto& texts = current().texts;
    if (auto it = texts.find(id); it != texts.end()) return it->second;
    return std::string(id);
}

std::string Localization::format(std::string_view id, std::span<const std::string> args) const {
    return substitute(translate(id), args);
}

// Copies the pattern piece by piece, with `copied` marking the end of what is already handled. For
// "{0} of {1}" with "3" and "7", the first hit adds "3" and sets copied to 3; the second, at 7,
// adds " of " and "7" and sets it to 10, giving "3 of 7". Only the pattern is scanned, so a "{1}"
// inside an argument's value is not replaced.
std::string substitute(std::string_view pattern, std::span<const std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t copied = 0;
    scanArguments(pattern, [&](std::size_t start, std::size_t length, std::size_t n) {
        // copied stays put, so the next append carries the placeholder along with the text around
        // it.
        if (n >= args.size()) return;  // no such argument: the text stays as written
        out.append(pattern, copied, start - copied);
        out += args[n];
        copied = start + length;
    });
    // Adds the tail after the last replacement, or the whole pattern when there was none.
    out.append(pattern, copied);
    return out;
}

std::string tr(std::string_view id) { return Localization::instance().translate(id); }

std::string tr(std::string_view id, std::initializer_list<std::string> args) {
    // The span only views the list's array, which lives until the caller's full expression ends,
    // long enough for format.
    return Localization::instance().format(id, std::span<const std::string>(args.begin(), args.size()));
}

}  // namespace engine::locale
