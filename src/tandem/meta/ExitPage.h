#pragma once
// The exit page inside the hub's exitPopUp, opened by the back key: it freezes the game (time
// scale 0) while shown and offers to quit, to stay, to rate the game, to visit the publisher's
// other games or to follow the configuration's promotion link. Hiding it gives back the time
// scale it found, so a level paused behind it stays paused.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

namespace tandem {

class ExitPage : public engine::Component {
public:
    static inline engine::InstanceSlot<ExitPage> _instance;

    /// Quits the game.
    void Yes();
    /// Hides the page.
    void No();
    /// The hub's RateApp; the page stays open.
    void RateUs();
    /// The publisher's developer page in the store, by the hub's account; the page stays open.
    void MoreGamesLink();
    /// The configuration's promotion address ExitAdImageLink; the page stays open.
    void ExitGameLink();

protected:
    void start() override { _instance.set(this); }
    void onDestroy() override { _instance.clearIf(this); }
};

}  // namespace tandem
