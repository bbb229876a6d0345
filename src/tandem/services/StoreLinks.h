#pragma once
// The store addresses the promotion buttons open, built from the build's service settings:
// a game's details page and a publisher's developer page. Shared by the hub and the promotion
// components so every store link is made the same way.

#include "tandem/services/ServiceSettings.h"

#include <string>

namespace tandem {

/// storeBase + "/store/apps/details?id=" + package; empty (no address) when the base or the
/// package is empty.
std::string StoreDetailsLink(const ServiceSettings& settings, const std::string& package);
/// storeBase + "/store/apps/developer?id=" + the developer name of `account` (0..2); empty for
/// another account, an empty base or an empty name.
std::string StoreDeveloperLink(const ServiceSettings& settings, int account);
/// The details page of the internal promotion's game: publisherPackagePrefix + PackageId[0];
/// empty when PackageId is.
std::string InternalAdStoreLink(const ServiceSettings& settings);

}  // namespace tandem
