/*
 * Pays the popup's gifts and keeps each one-time gift to a single payment. A button's gift name
 * enters Gifts; Like, Share and Subscribe pass on to reward, which tests a stored flag, writes
 * flag and coins together, then refreshes the boxes and announces the coins. The video gift has no
 * flag and pays through AddCoins when the hub reports a reward. The stored flags are the lasting
 * state: CheckClicks reads them again at each showing and rebuilds the claimed looks from them.
 */
#include "tandem/meta/GiftHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/events/EventSystem.h"
#include "engine/locale/Localization.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/meta/GiftBoxController.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/CoinsTotal.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/GameEnumsData.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {

constexpr float kGrowSeconds = 0.3f;

// Stored text other than exactly "true" counts as not claimed.
bool claimed(const char* key) { return engine::Store::getString(key) == "true"; }

// The hub's account decides whether the first publisher's pages open.
void openPublisherPage(bool subscribe) {
    const AdManager* hub = AdManager::instance.get();
    if (!hub || hub->account != static_cast<int>(accountEnum::pelluvogames)) return;
    const std::string& page = subscribe ? hub->settings.subscribePage : hub->settings.likePage;
    if (!page.empty()) engine::Device::openURL(page);
}

// `id` is one of the k...Toast message ids, shown in the current language.
void toast(const char* id) {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowToast(engine::locale::tr(id));
}

template <class Box>
void claimIfStored(engine::World& world, const char* key) {
    // A box without its flag is left as it is; nothing here takes a claimed look back.
    if (!claimed(key)) return;
    if (Box* b = world.findObjectOfType<Box>(true)) b->CheckClaim();
    else spdlog::error("gifts: no box for '{}' in the popup", key);
}

}  // namespace

void GiftHandler::awake() { instance.set(this); }
void GiftHandler::onDestroy() { instance.clearIf(this); }

void GiftHandler::onEnable() {
    CheckClicks();
    if (engine::GameObject* panel = popup.get()) {
        // Always from nothing to the authored size, even when shown again mid-animation.
        engine::Tween::cancelAll(*panel);
        panel->transform().setLocalScale(glm::vec3(1.0f));
        // The growth ends at the scale the panel has now, so the reset to 1 must come first: a
        // panel cancelled at 0.4 would otherwise stop growing at 0.4.
        engine::Tween::scaleFrom(*panel, engine::Axes::xy(0.0f, 0.0f), kGrowSeconds).ease(engine::Ease::Linear);
    }
}

void GiftHandler::Show() { gameObject().setActive(true); }

void GiftHandler::Gifts(std::string name) {
    if (name == "Like") {
        openPublisherPage(false);
        reward(GameEnumsData::isFbLike);
    } else if (name == "Share") {
        if (AdManager* hub = AdManager::instance.get()) hub->Share();
        reward(GameEnumsData::isShare);
    } else if (name == "Subscribe") {
        openPublisherPage(true);
        reward(GameEnumsData::isSubscribe);
    } else if (name == "ShareMenu") {
        // Shares without paying: no flag is read or written on this path.
        if (AdManager* hub = AdManager::instance.get()) hub->Share();
    } else if (name == "WatchVideo") {
        if (AdManager* hub = AdManager::instance.get()) {
            // The answer can come after the popup is destroyed, so the handler checks its own
            // reference before it touches `this`. It is set before the video is asked for, so that
            // the answer finds it.
            hub->RewardSuccessEvent = [this, alive = engine::Ref<GiftHandler>(this)](bool rewarded) {
                if (alive.get()) videoWatched(rewarded);
            };
            hub->ShowRewardedVideo();
        }
    } else if (name == "CloseBtn") {
        gameObject().setActive(false);
    }
}

void GiftHandler::reward(const char* key) {
    // A repeated press ends here, with no coins and no toast.
    if (claimed(key)) return;
    // The flag and the coins go in one transaction: a gift is never paid without its flag
    // (which would pay it again) nor flagged without its coins.
    const int total = CoinsTotal::TotalCoins();
    // With 250 coins stored, this writes 350 and the flag in one go.
    if (!engine::Store::writeAll({{key, std::string("true")}, {GameEnum::TotalCoins, total + kGiftCoins}})) {
        spdlog::error("gifts: '{}' could not be stored; nothing was paid", key);
        return;
    }
    // The coins are already stored at this point; this call only updates the looks and announces
    // them.
    UserClickedButton();
    toast(kGiftClaimedToast);
}

void GiftHandler::UserClickedButton() {
    // Cleared first, so a press that cannot be traced to a box does not leave the previous one
    // here.
    box = engine::Ref<GiftBoxController>();
    if (auto* events = engine::Engine::find<engine::ui::EventSystem>())
        if (engine::GameObject* pressed = events->currentSelectedGameObject())
            if (engine::Transform* parent = pressed->transform().parent())
                box = engine::Ref<GiftBoxController>(parent->gameObject().getComponent<GiftBoxController>());
    if (GiftBoxController* b = box.get()) b->CheckClaim();
    CheckClicks();
    announceCoins();
}

void GiftHandler::CheckClicks() {
    engine::World& w = world();
    claimIfStored<FbGiftBox>(w, GameEnumsData::isFbLike);
    claimIfStored<ShareGiftBox>(w, GameEnumsData::isShare);
    claimIfStored<SubscribeGiftBox>(w, GameEnumsData::isSubscribe);
}

void GiftHandler::AddCoins(int addcoins) {
    (void)addcoins;
    CoinsTotal::AddCoins(kGiftCoins);
    announceCoins();
}

void GiftHandler::announceCoins() {
    // Raised after the new total is stored, so that listeners reading the total see the paid
    // coins.
    if (CoinsUpdate* coins = CoinsUpdate::instance.get()) coins->UpdateCoinsAction.raise();
    toast(kCoinsAddedToast);
}

void GiftHandler::videoWatched(bool rewarded) {
    if (!rewarded) return;
    AddCoins(kGiftCoins);
    toast(kVideoGiftToast);
}

}  // namespace tandem
