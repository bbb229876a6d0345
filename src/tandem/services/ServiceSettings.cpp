/*
 * Turns the loaded build settings into a ServiceSettings value, and works out the promotion
 * document's address from such a value. The reading half copies numbers as it finds them, without
 * range checks, so the address half checks the account and category itself before using them as
 * indexes. The address half reads nothing but the value it is given, so settings filled in by hand
 * work as well.
 */
#include "tandem/services/ServiceSettings.h"

#include "engine/device/Settings.h"

namespace tandem {

namespace {

template <std::size_t N>
void readStrings(const char* path, std::array<std::string, N>& out) {
    const nlohmann::json* list = engine::Settings::find(path);
    if (!list || !list->is_array()) return;
    // Entries keep their position, because the index is the account or host number: ["a", 5, "c"]
    // fills slots 0 and 2 and leaves slot 1 as it was. Entries past N are ignored.
    for (std::size_t i = 0; i < N && i < list->size(); ++i)
        if ((*list)[i].is_string()) out[i] = (*list)[i].get<std::string>();
}

}  // namespace

ServiceSettings ServiceSettings::FromBuildSettings() {
    using engine::Settings;
    ServiceSettings s;
    s.XMLLink = Settings::getString("services.XMLLink", s.XMLLink);
    readStrings("services.menuAdHosts", s.menuAdHosts);
    s.thirdPublisherPrefix = Settings::getString("services.thirdPublisherPrefix", s.thirdPublisherPrefix);
    s.account = Settings::getInt("services.account", s.account);
    s.game_Category = Settings::getInt("services.game_Category", s.game_Category);
    s.isPotrait = Settings::getBool("services.isPotrait", s.isPotrait);
    s.isPelluvoGames = Settings::getBool("services.isPelluvoGames", s.isPelluvoGames);
    s.rewardedAdUnitId = Settings::getString("services.rewardedAdUnitId", s.rewardedAdUnitId);
    readStrings("services.privacyPolicyLinks", s.privacyPolicyLinks);
    readStrings("services.termsOfUseLinks", s.termsOfUseLinks);
    readStrings("services.developerNames", s.developerNames);
    s.collectorUrl = Settings::getString("services.collectorUrl", s.collectorUrl);
    s.storeBase = Settings::getString("services.storeBase", s.storeBase);
    s.publisherPackagePrefix = Settings::getString("services.publisherPackagePrefix", s.publisherPackagePrefix);
    // Unlike the fixed arrays, this list closes up over entries that are not strings, so a later
    // one can move to the front, the place the internal promotion's link reads.
    if (const nlohmann::json* ids = Settings::find("services.PackageId"); ids && ids->is_array())
        for (const auto& id : *ids)
            if (id.is_string()) s.PackageId.push_back(id.get<std::string>());
    s.gameOverAdPackage = Settings::getString("services.gameOverAdPackage", s.gameOverAdPackage);
    s.likePage = Settings::getString("services.likePage", s.likePage);
    s.subscribePage = Settings::getString("services.subscribePage", s.subscribePage);
    return s;
}

bool MenuAdXmlLinkFor(const ServiceSettings& settings, std::string& link) {
    static const char* const kCategoryWords[] = {"Simulation", "Action", "Racing", "Casual", "Shooting"};
    if (settings.account < 0 || settings.account > 2) return false;
    if (settings.game_Category < 0 || settings.game_Category > 4) return false;
    const bool third = settings.account == 2;
    // Accounts 0 and 1 share the first host and the fixed publisher word; account 2 has its own of
    // both.
    const std::string& host = settings.menuAdHosts[third ? 1 : 0];
    const std::string publisher = third ? settings.thirdPublisherPrefix : "Pelluvo";
    // The letters are the file host's own: "LandScape" folder, "Landscape" word, "Potrait".
    const std::string folder = settings.isPotrait ? "Potrait" : "LandScape";
    const std::string word = settings.isPotrait ? "Potrait" : "Landscape";
    // Account 2 with prefix "X", category 1 and isPotrait set gives host +
    // "/MenuAdXML/Potrait/XActionPotrait.xml".
    link = host + "/MenuAdXML/" + folder + "/" + publisher + kCategoryWords[settings.game_Category] + word + ".xml";
    return true;
}

}  // namespace tandem
