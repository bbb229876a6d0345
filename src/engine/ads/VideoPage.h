#pragma once
// The full-screen page of a shown rewarded video: a short animated clip (a car on a moving road),
// the title "Rewarded video", a countdown "Reward in N", a progress bar, a "Learn more" button
// (the ad's click) and a `Close` button. It sits on a canvas of its own, kept across scenes and
// drawn above every other interface, and runs on real time (pausing the game does not hold it).
//
// Watched: after the clip's length the reward is earned, and the page closes itself
// closeDelaySeconds later. Closed before that (the button, or the Closed outcome half way):
// no reward. Every ending raises the ad's closed event once. MobileAds creates it.

#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class World;
}
namespace engine::ui {
class Image;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace engine::ads {

class MobileAds;
class RewardedAd;

class VideoPage : public Component {
public:
    struct Setup {
        double videoSeconds = 5.0;
        double closeDelaySeconds = 1.0;
        Reward reward;
        Outcome outcome = Outcome::Watched;
        int sortOrder = 32000;
    };

    /// Builds the page as a root object "RewardedVideoPage" and starts its clip now.
    static VideoPage& open(World& world, MobileAds& sdk, std::shared_ptr<RewardedAd> ad,
                           std::function<void(Reward)> onReward, const Setup& setup);

    /// Real seconds since the page opened.
    double elapsed() const;
    bool rewarded() const { return rewarded_; }
    /// Ends the page now: closed event, page destroyed. Pressing `Close` calls it.
    void close();

protected:
    void update() override;
    void onDestroy() override;

private:
    void build();
    void animate(double t);
    void earnReward();

    MobileAds* sdk_ = nullptr;
    std::shared_ptr<RewardedAd> ad_;
    std::function<void(Reward)> onReward_;
    Setup setup_;
    double openedAt_ = 0.0;
    bool rewarded_ = false;
    bool closed_ = false;

    Ref<ui::Text> countdown_;
    Ref<ui::Image> progress_;
    std::vector<Ref<ui::RectTransform>> dashes_, posts_;
    Ref<ui::RectTransform> car_, oncoming_;
};

}  // namespace engine::ads
