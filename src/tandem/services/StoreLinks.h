#pragma once
#include <string>
#include "tandem/services/ServiceSettings.h"
namespace tandem {
inline std::string StoreDetailsLink(const ServiceSettings& s, const std::string& package) {
    return s.storeBase + "/store/apps/details?id=" + package;
}
inline std::string StoreDeveloperLink(const ServiceSettings& s, int account) {
    if (account < 0 || account > 2) return {};
    return s.storeBase + "/store/apps/developer?id=" + s.developerNames[static_cast<std::size_t>(account)];
}
}  // namespace tandem
