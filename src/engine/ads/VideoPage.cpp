/*
 * Builds and runs the full-screen page on which a video plays against the real clock. open() fills
 * in the page and builds its widgets; update() then drives the picture from the elapsed time,
 * hands over the reward at full length and ends the page. The button and the timed endings meet in
 * close(), which raises the ad's closed event, while onDestroy() covers a page removed some other
 * way. rewarded_ and closed_ are one-way flags that keep the reward and the ending from happening
 * twice.
 */
#include "engine/ads/VideoPage.h"

#include "engine/ads/MobileAds.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ads {

namespace {

using ui::widgets::Place;

constexpr glm::vec4 kNight{0.04f, 0.05f, 0.08f, 1.0f};
constexpr glm::vec4 kSky{0.35f, 0.62f, 0.92f, 1.0f};
constexpr glm::vec4 kHills{0.30f, 0.58f, 0.32f, 1.0f};
constexpr glm::vec4 kRoad{0.22f, 0.23f, 0.26f, 1.0f};
constexpr glm::vec4 kPaint{0.95f, 0.95f, 0.90f, 1.0f};
constexpr glm::vec4 kRed{0.86f, 0.18f, 0.16f, 1.0f};
constexpr glm::vec4 kBlue{0.16f, 0.40f, 0.86f, 1.0f};
constexpr glm::vec4 kGlass{0.70f, 0.85f, 0.95f, 1.0f};
constexpr glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 kBar{0.98f, 0.78f, 0.18f, 1.0f};

// The clip's frame, in canvas units of the 1920x1080 reference.
constexpr float kClipWidth = 1920.0f;
constexpr float kDashSpacing = 320.0f;
constexpr float kPostSpacing = 480.0f;
constexpr float kRoadSpeed = 900.0f;  // canvas units a real second

double realNow() { return Time::state() ? Time::realtimeSinceStartup() : 0.0; }

// A car of panels: body, cabin with a window, two wheels. Faces right.
ui::RectTransform& car(World& w, Transform& parent, const std::string& name, glm::vec2 pos, glm::vec4 paint) {
    ui::RectTransform& root = ui::widgets::rect(w, parent, name, {pos, {360.0f, 150.0f}, {0.0f, 0.0f}});
    Transform& t = root.transform();
    ui::widgets::panel(w, t, "Cabin", {{80.0f, 70.0f}, {190.0f, 80.0f}, {0.0f, 0.0f}}, paint, 30.0f);
    ui::widgets::panel(w, t, "Window", {{105.0f, 85.0f}, {140.0f, 50.0f}, {0.0f, 0.0f}}, kGlass, 16.0f);
    ui::widgets::panel(w, t, "Body", {{0.0f, 20.0f}, {360.0f, 70.0f}, {0.0f, 0.0f}}, paint, 24.0f);
    ui::widgets::panel(w, t, "WheelBack", {{40.0f, -10.0f}, {70.0f, 70.0f}, {0.0f, 0.0f}}, kTyre, 35.0f);
    ui::widgets::panel(w, t, "WheelFront", {{250.0f, -10.0f}, {70.0f, 70.0f}, {0.0f, 0.0f}}, kTyre, 35.0f);
    return root;
}

// Brings x into 0 up to span, negative values included, which fmod would leave negative:
// wrap(-100, 2240) is -100 + 2240 = 2140. The span must not be zero.
float wrap(float x, float span) { return x - span * std::floor(x / span); }

}  // namespace

VideoPage& VideoPage::open(World& world, MobileAds& sdk, std::shared_ptr<RewardedAd> ad,
                           std::function<void(Reward)> onReward, const Setup& setup) {
    ui::Canvas& canvas = ui::widgets::canvas(world, "RewardedVideoPage", setup.sortOrder);
    GameObject& root = canvas.gameObject();
    root.setKeepAcrossScenes(true);
    VideoPage& page = root.addComponent<VideoPage>();
    page.sdk_ = &sdk;
    page.ad_ = std::move(ad);
    page.onReward_ = std::move(onReward);
    page.setup_ = setup;
    page.openedAt_ = realNow();
    // Comes last because build() poses the first frame through animate(), which reads setup_.
    page.build();
    return page;
}

void VideoPage::build() {
    World& w = world();
    Transform& root = transform();
    // The backdrop takes every touch, so nothing under the video can be pressed.
    ui::RectTransform& screen = ui::widgets::fill(w, root, "Screen");
    screen.gameObject().addComponent<ui::Image>().setColor(kNight);
    Transform& s = screen.transform();

    ui::RectTransform& clip = ui::widgets::rect(w, s, "Clip", {{0.0f, 0.0f}, {kClipWidth, 1080.0f}, {0.5f, 0.5f}});
    Transform& c = clip.transform();
    ui::widgets::panel(w, c, "Sky", {{0.0f, 0.0f}, {kClipWidth, 1080.0f}, {0.0f, 0.0f}}, kSky, 0.0f);
    ui::widgets::panel(w, c, "Hills", {{0.0f, 380.0f}, {kClipWidth, 160.0f}, {0.0f, 0.0f}}, kHills, 0.0f);
    ui::widgets::panel(w, c, "Verge", {{0.0f, 0.0f}, {kClipWidth, 80.0f}, {0.0f, 0.0f}}, kHills, 0.0f);
    ui::widgets::panel(w, c, "Road", {{0.0f, 80.0f}, {kClipWidth, 320.0f}, {0.0f, 0.0f}}, kRoad, 0.0f);
    // Gives 5 posts (0 to 1920). Five spacings of 480 make 2400, the same span animate() wraps
    // them over, so the gap stays even where the row starts again. Change the spacing and the clip
    // width with that in mind.
    for (int i = 0; i * kPostSpacing < kClipWidth + kPostSpacing; ++i) {
        auto& post = ui::widgets::panel(w, c, "Post" + std::to_string(i),
                                        {{i * kPostSpacing, 400.0f}, {24.0f, 90.0f}, {0.0f, 0.0f}}, kPaint, 6.0f);
        posts_.emplace_back(post.gameObject().getComponent<ui::RectTransform>());
    }
    // The same rule gives 7 dashes: 7 * 320 = 2240, the clip width plus one spacing.
    for (int i = 0; i * kDashSpacing < kClipWidth + kDashSpacing; ++i) {
        auto& dash = ui::widgets::panel(w, c, "Dash" + std::to_string(i),
                                        {{i * kDashSpacing, 228.0f}, {160.0f, 24.0f}, {0.0f, 0.0f}}, kPaint, 8.0f);
        dashes_.emplace_back(dash.gameObject().getComponent<ui::RectTransform>());
    }
    oncoming_ = &car(w, c, "Oncoming", {kClipWidth, 270.0f}, kBlue);
    // car() draws a car facing right; the negative x scale mirrors it to face left, the way it
    // drives.
    oncoming_->transform().setLocalScale({-1.0f, 1.0f, 1.0f});
    car_ = &car(w, c, "Car", {520.0f, 110.0f}, kRed);

    ui::widgets::panel(w, s, "TitleBar", {{0.0f, 0.0f}, {1920.0f, 130.0f}, {0.5f, 1.0f}},
                       glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), 0.0f);
    ui::widgets::text(w, s, "Title", "Rewarded video", {{60.0f, -65.0f}, {700.0f, 90.0f}, {0.0f, 1.0f}}, 56.0f,
                      glm::vec4(1.0f), ui::HAlign::Left);
    countdown_ =
        &ui::widgets::text(w, s, "Countdown", "", {{-60.0f, -65.0f}, {560.0f, 90.0f}, {0.5f, 1.0f}}, 52.0f, kBar);
    ui::Button& close = ui::widgets::button(w, s, "Close", "Close", {{-150.0f, -65.0f}, {220.0f, 96.0f}, {1.0f, 1.0f}},
                                            glm::vec4(0.12f, 0.12f, 0.14f, 0.92f), glm::vec4(1.0f), 44.0f);
    close.onClick().addListener([this] { this->close(); });
    ui::Button& more =
        ui::widgets::button(w, s, "LearnMore", "Learn more", {{-450.0f, -65.0f}, {320.0f, 96.0f}, {1.0f, 1.0f}}, kBar,
                            glm::vec4(0.1f, 0.1f, 0.1f, 1.0f), 44.0f);
    more.onClick().addListener([this] {
        if (ad_) ad_->raiseClicked();
    });
    ui::widgets::panel(w, s, "ProgressTrack", {{0.0f, 0.0f}, {1920.0f, 14.0f}, {0.5f, 0.0f}},
                       glm::vec4(1.0f, 1.0f, 1.0f, 0.25f), 0.0f);
    ui::Image& bar = ui::widgets::panel(w, s, "Progress", {{0.0f, 0.0f}, {1920.0f, 14.0f}, {0.5f, 0.0f}}, kBar, 0.0f);
    bar.setType(ui::Image::Type::Filled);
    bar.setFillMethod(ui::Image::FillMethod::Horizontal);
    bar.setFillAmount(0.0f);
    progress_ = &bar;
    // Poses the clip and fills in the countdown before the first update(); with a 5 second video
    // it reads "Reward in 5".
    animate(0.0);
}

double VideoPage::elapsed() const { return realNow() - openedAt_; }

void VideoPage::update() {
    if (closed_) return;
    const double t = elapsed();
    animate(t);
    // Tested before the reward and returns, so a page with this outcome cannot earn one even if a
    // long frame jumps past the full length. A 5 second video closes at 2.5.
    if (setup_.outcome == Outcome::Closed && t >= setup_.videoSeconds * 0.5) return close();
    if (!rewarded_ && t >= setup_.videoSeconds) earnReward();
    // Not an else: after a long frame the reward and the close can both fall in one update. The
    // reward is still queued ahead of the closed event, because earnReward() ran first.
    if (rewarded_ && t >= setup_.videoSeconds + setup_.closeDelaySeconds) close();
}

void VideoPage::animate(double t) {
    // Positions are worked out from t, not added up frame by frame, so the frame rate does not
    // change the motion.
    const float run = static_cast<float>(t) * kRoadSpeed;
    // Dashes slide left from 1920 to -320 and start again at the right. At t = 1 run is 900, so
    // dash 0 sits at wrap(-900, 2240) - 320 = 1340 - 320 = 1020.
    for (std::size_t i = 0; i < dashes_.size(); ++i)
        if (auto* d = dashes_[i].get())
            d->setAnchoredPosition({wrap(i * kDashSpacing - run, kClipWidth + kDashSpacing) - kDashSpacing, 228.0f});
    // Posts move at 0.6 of the road's speed, which makes them look farther away.
    for (std::size_t i = 0; i < posts_.size(); ++i)
        if (auto* p = posts_[i].get())
            p->setAnchoredPosition(
                {wrap(i * kPostSpacing - run * 0.6f, kClipWidth + kPostSpacing) - kPostSpacing, 400.0f});
    // Sways up to 60 units either side of 520 and bounces 0 to 6 units above 110; abs() keeps the
    // car from sinking below its base height.
    if (auto* c = car_.get())
        c->setAnchoredPosition({520.0f + 60.0f * std::sin(static_cast<float>(t) * 1.3f),
                                110.0f + 6.0f * std::abs(std::sin(static_cast<float>(t) * 9.0f))});
    // Runs at 1.6 times the road speed, 1440 units a second. It starts at 2320, beyond the clip's
    // right edge, and comes round again after 2720 units, about every 1.9 seconds.
    if (auto* o = oncoming_.get())
        o->setAnchoredPosition({wrap(kClipWidth + 400.0f - run * 1.6f, kClipWidth + 800.0f), 270.0f});

    // A video length of zero would otherwise divide by zero below.
    const double length = std::max(1e-6, setup_.videoSeconds);
    if (auto* p = progress_.get()) p->setFillAmount(static_cast<float>(std::clamp(t / length, 0.0, 1.0)));
    if (auto* text = countdown_.get()) {
        // Rounds up, so 3.8 seconds left shows 4. The tiny subtraction stops a rounding error just
        // above a whole number, such as 3.0000000001, from showing 4 instead of 3.
        const int left = static_cast<int>(std::ceil(std::max(0.0, setup_.videoSeconds - t) - 1e-9));
        if (rewarded_) text->setKey("Reward earned");
        else text->setKey("Reward in {0}", {std::to_string(std::max(left, 1))});
    }
}

void VideoPage::earnReward() {
    rewarded_ = true;
    // animate() has already run in this update, so the text is set here to avoid showing the
    // countdown for one more frame.
    if (auto* text = countdown_.get()) text->setKey("Reward earned");
    if (!onReward_ || !sdk_) return;
    sdk_->deliver([fn = std::move(onReward_), reward = setup_.reward] { fn(reward); });
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    onReward_ = nullptr;
}

void VideoPage::close() {
    if (closed_) return;
    // Set before the calls below, so a second press does nothing and the onDestroy() that follows
    // the destroy does not report the page again.
    closed_ = true;
    if (ad_) ad_->raiseClosed();
    // Clears the SDK's page reference before the object is destroyed, so another ad can be shown
    // straight away.
    if (sdk_) sdk_->pageClosed(*this);
    world().destroy(gameObject());
}

void VideoPage::onDestroy() {
    // Destroyed from outside (engine shutdown): forget the page, raise nothing.
    if (!closed_ && sdk_) sdk_->pageClosed(*this);
    // Makes a later close() or update() return at once.
    closed_ = true;
}

}  // namespace engine::ads
