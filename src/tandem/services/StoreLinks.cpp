/*
 * Builds store addresses by joining the store base, a fixed path and an id exactly as they stand,
 * and gives an empty string when a part it checks for is missing.
 */
#include "tandem/services/StoreLinks.h"

namespace tandem {

std::string StoreDetailsLink(const ServiceSettings& settings, const std::string& package) {
    if (settings.storeBase.empty() || package.empty()) return {};
    return settings.storeBase + "/store/apps/details?id=" + package;
}

std::string StoreDeveloperLink(const ServiceSettings& settings, int account) {
    if (account < 0 || account >= static_cast<int>(settings.developerNames.size())) return {};
    const std::string& name = settings.developerNames[static_cast<std::size_t>(account)];
    if (settings.storeBase.empty() || name.empty()) return {};
    return settings.storeBase + "/store/apps/developer?id=" + name;
}

std::string InternalAdStoreLink(const ServiceSettings& settings) {
    // The suffix is checked here because the prefix alone would be a non-empty package and would
    // pass the test in StoreDetailsLink.
    if (settings.PackageId.empty() || settings.PackageId.front().empty()) return {};
    return StoreDetailsLink(settings, settings.publisherPackagePrefix + settings.PackageId.front());
}

}  // namespace tandem
