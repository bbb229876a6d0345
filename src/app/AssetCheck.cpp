/*
 * Picks the folder the program reads its assets from and tries out the files needed at startup.
 * Both functions return false with a message in error on failure, and the check loads into local
 * objects that are dropped when it returns.
 */
#include "app/AssetCheck.h"

#include "engine/core/Paths.h"
#include "tandem/game/LevelDefinition.h"
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#ifndef TD_SOURCE_ASSETS
#define TD_SOURCE_ASSETS "assets"
#endif

namespace app {

namespace fs = std::filesystem;

bool resolveAssetRoot(const std::string& given, const char* argv0, fs::path& out, std::string& error) {
    if (given.empty()) {
        out = engine::Paths::locateAssets(argv0, TD_SOURCE_ASSETS);
        return true;
    }
    std::error_code ec;
    // Made absolute so that a later change of working directory cannot move the root. With ec
    // passed, a bad path gives an error message instead of an exception.
    const fs::path dir = fs::absolute(given, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "--assets: " + given + " is not a folder";
        return false;
    }
    if (!fs::is_regular_file(dir / "settings" / "build.json", ec)) {
        error = "--assets: " + given + " is not an asset folder (it has no settings/build.json)";
        return false;
    }
    out = dir;
    return true;
}

bool checkStartupAssets(const fs::path& root, std::string& error) {
    vehicle::KitSettings kit;
    vehicle::VehicleCatalogue garage, ai;
    tandem::LevelCatalogue levels;
    // && stops at the first failure, leaving error to that file.
    return vehicle::KitSettings::load(root / "vehicles/kit.json", "vehicles/kit.json", kit, error) &&
           vehicle::VehicleCatalogue::load(root / "vehicles/garage.json", "vehicles/garage.json", garage, error) &&
           vehicle::VehicleCatalogue::load(root / "vehicles/ai.json", "vehicles/ai.json", ai, error) &&
           tandem::LevelCatalogue::loadIndex((root / "levels").string(), levels, error);
}

}  // namespace app
