#pragma once
// Where things are on disk: the read-only assets folder and the player's data folder.
// The program sets both at start; tests point them at their own folders.

#include <filesystem>
#include <string>

namespace engine {

class Paths {
public:
    /// Read-only game data (levels, vehicles, sounds, translations, settings).
    static const std::filesystem::path& assetRoot() { return assets_; }
    static void setAssetRoot(std::filesystem::path p) { assets_ = std::move(p); }
    /// Writable player data (the store, the log).
    static const std::filesystem::path& dataDir() { return data_; }
    static void setDataDir(std::filesystem::path p) { data_ = std::move(p); }
    /// assetRoot() / relative.
    static std::filesystem::path asset(const std::string& relative) { return assets_ / relative; }

    /// Finds the assets next to an executable: <exe>/../share/tandem-drive/assets (build and install
    /// trees have the same layout), else the source tree's assets folder given at build time.
    static std::filesystem::path locateAssets(const std::filesystem::path& executable, const std::string& fallback);

private:
    static inline std::filesystem::path assets_ = "assets";
    static inline std::filesystem::path data_ = ".";
};

}  // namespace engine
