/*
 * Turns a JSON list of flag designs into named sprites. load and parse differ only in where the
 * text comes from: both pass the document's root to readFlags, which checks and builds one flag
 * after another, and both report a failure as false with an error text. One shared set serves the
 * program, and loadShared replaces it only after the whole file has been read without error.
 */
#include "tandem/meta/LanguageFlags.h"

#include "engine/data/DataFile.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Sprite.h"

namespace tandem {

namespace {

namespace data = engine::data;

// The spellings the file may use; a new kind of bands or emblem needs an entry in these tables
// before a file can name it.
const data::Named<FlagDesign::Bands> kBands[] = {{"horizontal", FlagDesign::Bands::Horizontal},
                                                 {"vertical", FlagDesign::Bands::Vertical}};
const data::Named<FlagDesign::Emblem> kEmblems[] = {{"union", FlagDesign::Emblem::Union},
                                                    {"diamondAndDisc", FlagDesign::Emblem::DiamondAndDisc},
                                                    {"crescentAndStar", FlagDesign::Emblem::CrescentAndStar}};

// Both limits are included: 1 and 8 accept one to eight colours, while equal limits demand exactly
// that many.
std::vector<glm::vec4> readColours(const data::Value& v, std::size_t min, std::size_t max) {
    const data::Array list = v.array(min, max);
    std::vector<glm::vec4> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i].colour());
    return out;
}

FlagImage readFlag(const data::Value& v) {
    data::Object o = v.object();
    FlagImage flag;
    const data::Value name = o.required("name");
    flag.name = name.string(64, true);
    // The highlighter compares names exactly, so "german" would switch but never be marked.
    bool known = false;
    // With no languages loaded the loop finds nothing and each flag is refused.
    for (const engine::locale::Language& l : engine::locale::Localization::instance().languages())
        known = known || l.name == flag.name;
    if (!known) name.fail("'" + flag.name + "' is not a language name of locale/languages.json (names are exact)");

    FlagDesign design;
    design.bands = o.required("bands").oneOf(kBands);
    design.colours = readColours(o.required("colours"), 1, 8);
    if (auto w = o.optional("weights")) {
        // One weight per colour: a flag of three colours with the weights [1, 2] is refused.
        // Without the key the list stays empty.
        const data::Array list = w->array(design.colours.size(), design.colours.size());
        for (std::size_t i = 0; i < list.size(); ++i) design.weights.push_back(list[i].numberF(0.05f, 20.0f));
    }
    if (auto e = o.optional("emblem")) {
        data::Object emblem = e->object();
        design.emblem = emblem.required("kind").oneOf(kEmblems);
        // The number of colours depends on the emblem, so the kind has to be read first.
        const std::size_t n = emblemColourCount(design.emblem);
        design.emblemColours = readColours(emblem.required("colours"), n, n);
        emblem.rejectUnknownKeys();
    }
    // Runs after the last key has been read, so a misspelt optional key such as "weight" is
    // reported instead of being silently ignored.
    o.rejectUnknownKeys();
    flag.sprite = paintFlag(design);
    return flag;
}

void readFlags(const data::Value& root, LanguageFlags& out) {
    data::Object o = root.object();
    const data::Array list = o.required("flags").array(1, LanguageFlags::kMaxFlags);
    // The old flags go before the new ones are checked. If the third flag is bad, `out` is left
    // with the first two, so use it only after a true result.
    out.flags.clear();
    for (std::size_t i = 0; i < list.size(); ++i) out.flags.push_back(readFlag(list[i]));
    o.rejectUnknownKeys();
}

// The slot is created at its first use, so it does not depend on the order in which other statics
// are set up.
std::shared_ptr<const LanguageFlags>& sharedSlot() {
    static std::shared_ptr<const LanguageFlags> flags;
    return flags;
}

}  // namespace

bool LanguageFlags::load(const std::filesystem::path& file, const std::string& name, LanguageFlags& out,
                         std::string& error) {
    return data::readOrReport([&] { readFlags(data::Document::read(file, name).root(), out); }, error);
}

bool LanguageFlags::parse(std::string_view text, const std::string& name, LanguageFlags& out, std::string& error) {
    return data::readOrReport([&] { readFlags(data::Document::parse(text, name).root(), out); }, error);
}

// This is a reference to the slot itself, so a later setShared changes what it shows; copy the
// pointer to hold on to one set.
const std::shared_ptr<const LanguageFlags>& LanguageFlags::shared() { return sharedSlot(); }

void LanguageFlags::setShared(std::shared_ptr<const LanguageFlags> flags) { sharedSlot() = std::move(flags); }

bool LanguageFlags::loadShared(const std::filesystem::path& file, const std::string& name, std::string& error) {
    // Filled apart from the shared set, so a failed load leaves the earlier flags in use.
    auto flags = std::make_shared<LanguageFlags>();
    if (!load(file, name, *flags, error)) return false;
    setShared(std::move(flags));
    return true;
}

}  // namespace tandem
