#pragma once
// The privacy notice, shown by the service hub at every start until the player accepts it once.
// Accepting shows the loading page, stores "firstTime" = 1 and asks the hub for the menu scene;
// declining quits and stores nothing, so the next start asks again. Until it is accepted the
// hub never opens the menu.

#include "engine/core/Component.h"

namespace tandem {

class PrivacyPolicy : public engine::Component {
public:
    /// The stored "firstTime": 1 once the notice was accepted, 0 when absent.
    static int firstTime();
    static void setfirstTime(int value);

    /// Accept.
    void CloseMe();
    /// Decline: quits the game.
    void CloseApp();
    /// The publisher's privacy policy and terms of use, by the hub's account.
    void PrivacyPolicyClick();
    void TermsOfUseClick();
};

}  // namespace tandem
