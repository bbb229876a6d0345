#pragma once
// One gift box of the gift popup: its claim button and unclaimed look (small icon, coin icon,
// description) until the gift is taken, then the big icon and a visit button for good. The
// three box types tell the boxes apart; the gift popup's builder creates them.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace tandem {

class GiftBoxController : public engine::Component {
public:
    std::int32_t giftCoins = 300;              ///< set as the boxes always were; the payment is the handler's
    engine::Ref<engine::GameObject> claimBtn;  ///< shown while unclaimed
    engine::Ref<engine::GameObject> visitBtn;  ///< shown once claimed
    engine::Ref<engine::GameObject> socialMediaIcionSmall;  ///< unclaimed look
    engine::Ref<engine::GameObject> socialMediaIcionBig;    ///< claimed look
    engine::Ref<engine::GameObject> coinsIcion;             ///< unclaimed look
    engine::Ref<engine::GameObject> description;            ///< unclaimed look
    bool isClaimed = false;

    /// Switches the box to its claimed look.
    virtual void CheckClaim();

protected:
    GiftBoxController() { setTicking(false); }
};

/// The like box (key "isFbLike").
class FbGiftBox : public GiftBoxController {};
/// The share box (key "isShare").
class ShareGiftBox : public GiftBoxController {};
/// The subscribe box (key "isSubscribe").
class SubscribeGiftBox : public GiftBoxController {};

}  // namespace tandem
