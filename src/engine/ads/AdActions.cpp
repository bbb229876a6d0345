/*
 * Gives scripts an "ad" action that either sets the outcome of the next ad or loads a rewarded ad
 * and shows it. The handler keeps a reference to the SDK object, which must outlive the script's
 * use of it.
 */
#include "engine/ads/AdActions.h"

#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/Engine.h"
#include "engine/core/Script.h"

#include <spdlog/spdlog.h>

namespace engine::ads {

void defineAdActions(Script& script, MobileAds& sdk) {
    script.define("ad", 1, 1, [&sdk](const Script::Args& args) {
        const std::string& what = args[0];
        if (what == "watched") return sdk.setNextOutcome(Outcome::Watched);
        if (what == "closed") return sdk.setNextOutcome(Outcome::Closed);
        if (what == "failed") return sdk.setNextOutcome(Outcome::Failed);
        if (what == "show") {
            // Looked up now, so the callback on the worker needs only the dispatcher pointer.
            Engine* engine = Engine::current();
            if (!engine) return;
            // The load completes on the SDK's worker; the show belongs to the main thread.
            sdk.load("script", AdRequest{},
                     [dispatcher = &engine->dispatcher()](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
                         // A failed load brings no ad and nothing is shown. The posted task holds
                         // its own shared_ptr, keeping the ad alive until it runs.
                         if (ad) dispatcher->post([ad] { ad->show([](Reward) {}); });
                     });
            return;
        }
        spdlog::warn("script: ad {}: expected watched, closed, failed or show", what);
    });
}

}  // namespace engine::ads
