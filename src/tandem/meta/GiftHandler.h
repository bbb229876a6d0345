#pragma once
// The gift popup's handler: every button of the popup calls Gifts with its gift name. Liking,
// sharing and subscribing each pay 100 coins once (the box then keeps its claimed look); a
// rewarded video pays 100 coins each time it is watched to the end. Created with the popup by
// BuildGiftPopup; reached through `instance`.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class GameObject;
}

namespace tandem {

class GiftBoxController;

class GiftHandler : public engine::Component {
public:
    /// Coins each gift pays.
    static constexpr int kGiftCoins = 100;
    // The player's texts, in one place.
    static constexpr const char* kCoinsAddedToast = "100 Coins Added Successfully.";
    static constexpr const char* kGiftClaimedToast = "100 coins added successfully!";
    static constexpr const char* kVideoGiftToast = "Gifted successfully";

    static inline engine::InstanceSlot<GiftHandler> instance;
    /// The box whose button was pressed last.
    engine::Ref<GiftBoxController> box;
    /// The inner panel that grows in when the popup is shown.
    engine::Ref<engine::GameObject> popup;

    /// One gift by its exact name: "Like", "Share", "Subscribe", "ShareMenu", "WatchVideo",
    /// "CloseBtn"; any other name does nothing.
    void Gifts(std::string name);
    /// Gives every box whose stored key is "true" its claimed look.
    void CheckClicks();
    /// The pressed box's claimed look, every box's look, then the coin announcement.
    void UserClickedButton();
    /// Pays the video gift (the argument is not used: a gift is always kGiftCoins).
    void AddCoins(int addcoins);
    /// Shows the popup (the gift button of the menu scene calls it).
    void Show();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    /// A one-time gift under `key`: its flag and the coins are stored together, once.
    void reward(const char* key);
    /// Refreshes the coin counters and toasts kCoinsAddedToast.
    void announceCoins();
    void videoWatched(bool rewarded);
};

}  // namespace tandem
