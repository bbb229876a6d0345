#pragma once
#include <string>
namespace tandem {
class MobileAdsScript {
public:
    MobileAdsScript(std::string, std::string rewarded, std::string) : rewardedAdId(std::move(rewarded)) {}
    static void InitializeSdk() {}
    std::string rewardedAdId;
};
}  // namespace tandem
