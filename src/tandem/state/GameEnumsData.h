#pragma once
// Key names and static properties of the prompt and gift bookkeeping, and the in-memory
// rotation cursors of the advertising services. Properties follow GameEnum's convention:
// getter named as the property, setter "set" + that name.

namespace tandem {

class GameEnumsData {
public:
    GameEnumsData() = delete;

    // ---- gift keys (text "true"/"false", see StoredFlags) ----
    static constexpr const char* isFbLike = "isFbLike";
    static constexpr const char* isShare = "isShare";
    static constexpr const char* isSubscribe = "isSubscribe";
    static constexpr const char* isRadeDoneKey = "ratedone";
    static constexpr const char* isShareDoneKey = "sharedone";

    // ---- static properties (integers 0/1, 0 when absent) ----
    /// 1 once the player has used the rate action.
    static int isRadeDone();
    static void setisRadeDone(int value);
    /// 1 once the player has used the share action.
    static int isShareDone();
    static void setisShareDone(int value);

    // ---- run-only cursors (never stored; 0 at every start) ----
    /// Rotation position in the rewarded-video network order.
    static inline int rewardedAdsOrder = 0;
    /// Rotation position in the internal-promotion order.
    static inline int internalAdsOrder = 0;

    /// Boot setup the service hub runs at its start: each gift key that is absent is stored
    /// as "false"; existing values stay.
    static void SetDefaultShareFlags();
};

}  // namespace tandem
