#pragma once
// The language popup's flags (assets/meta/language_flags.json), read and checked once at start,
// each painted when first shown. Each flag is named after the language its button selects,
// exactly as the localisation package names it, so the package must be loaded first.
//
//   { "flags": [ { "name": "German", "bands": "horizontal", "colours": [[0,0,0], [0.87,0,0], [1,0.81,0]] },
//                { "name": "Spanish", ..., "weights": [1, 2, 1] },
//                { "name": "Turkish", ..., "emblem": { "kind": "crescentAndStar", "colours": [[1,1,1]] } } ] }

#include "tandem/meta/FlagPainter.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Sprite;
}

namespace tandem {

/// One authored flag image: its language's name and its picture.
struct FlagImage {
    std::string name;
    std::shared_ptr<const engine::ui::Sprite> sprite;
};

class LanguageFlags {
public:
    static constexpr std::size_t kMaxFlags = 64;

    std::vector<FlagImage> flags;

    /// Reads the flags (painted when first wanted); a bad file, or a name that is no language of
    /// the package, is false with `error` naming the file, the field and the problem.
    static bool load(const std::filesystem::path& file, const std::string& name, LanguageFlags& out,
                     std::string& error);
    static bool parse(std::string_view text, const std::string& name, LanguageFlags& out, std::string& error);

    /// The program's flags, loaded at start; nullptr until then (a popup without flags).
    static const std::shared_ptr<const LanguageFlags>& shared();
    static void setShared(std::shared_ptr<const LanguageFlags> flags);
    static bool loadShared(const std::filesystem::path& file, const std::string& name, std::string& error);
};

}  // namespace tandem
