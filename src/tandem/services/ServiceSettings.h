#pragma once
// The build's service settings ("services" in settings/build.json): the publisher account, the
// game's category and orientation, the configuration addresses and the publishers' links.

#include <array>
#include <string>
#include <vector>

namespace tandem {

struct ServiceSettings {
    /// Address of the main configuration document.
    std::string XMLLink;
    /// Base addresses (scheme and host) of the publisher file hosts: accounts 0 and 1, account 2.
    std::array<std::string, 2> menuAdHosts;
    /// The third publisher's file-name prefix in promotion document names.
    std::string thirdPublisherPrefix;
    /// Publisher account: 0 pelluvogames, 1 drossetgames, 2 quibrantgames.
    int account = 0;
    /// 0 simulation, 1 action, 2 racing, 3 hyperCasual, 4 shooting.
    int game_Category = 0;
    bool isPotrait = false;
    /// Which publisher logo the company logo shows.
    bool isPelluvoGames = true;
    std::string rewardedAdUnitId;
    /// Per account: the privacy policy and terms of use documents, the store developer name.
    std::array<std::string, 3> privacyPolicyLinks;
    std::array<std::string, 3> termsOfUseLinks;
    std::array<std::string, 3> developerNames;
    /// Where analytics events go; empty = nowhere.
    std::string collectorUrl;
    /// Base address of the store (the details and developer pages hang below it).
    std::string storeBase;
    /// The publisher's package prefix and the suffixes of its games (the internal promotion's
    /// store page is prefix + PackageId[0]); the game-over button's fixed other game.
    std::string publisherPackagePrefix;
    std::vector<std::string> PackageId;
    std::string gameOverAdPackage;
    /// The first publisher's social-network page and video channel (the like and subscribe gifts).
    std::string likePage;
    std::string subscribePage;

    /// From the loaded build settings; a missing value keeps its default.
    static ServiceSettings FromBuildSettings();
};

/// The promotion document's address for these settings, written into `link`. An account other
/// than 0..2 or a category outside 0..4 leaves `link` as it was and returns false.
bool MenuAdXmlLinkFor(const ServiceSettings& settings, std::string& link);

}  // namespace tandem
