#pragma once
// The asset folder the program plays from, and the check of the files the whole game needs
// before anything starts: the vehicle kit, the garage and computer vehicles, the level
// catalogue and its themes. (The build settings and the sound table are read on their own.)

#include <filesystem>
#include <string>

namespace app {

/// The folder given with --assets, else the one installed beside the executable, else the
/// source tree's. False with `error` when a given folder is not one (no settings/build.json).
bool resolveAssetRoot(const std::string& given, const char* argv0, std::filesystem::path& out, std::string& error);

/// Reads and checks the startup files under `root`; false with one line naming the file (as
/// a path under the asset folder), the field and the problem.
bool checkStartupAssets(const std::filesystem::path& root, std::string& error);

}  // namespace app
