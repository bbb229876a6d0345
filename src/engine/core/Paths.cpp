/*
 * Finds the assets folder relative to the executable, or returns the fallback when that directory
 * does not exist.
 */
#include "engine/core/Paths.h"

namespace engine {

std::filesystem::path Paths::locateAssets(const std::filesystem::path& executable, const std::string& fallback) {
    std::error_code ec;
    const auto exe = std::filesystem::weakly_canonical(executable, ec);
    // An executable at /opt/bin/game gives /opt/share/tandem-drive/assets.
    const auto candidate = exe.parent_path().parent_path() / "share" / "tandem-drive" / "assets";
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
    return fallback;
}

}  // namespace engine
