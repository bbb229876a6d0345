/*
 * Shows queued text messages one at a time near the bottom of the screen. Posted text travels
 * through the dispatcher into the queue; an idle overlay shows it at once, and update moves on
 * when the current message has had its time. opacity reads the same clock, and draw uses it to
 * fade a panel and rasterised text that are kept between frames.
 */
#include "engine/ui/Toasts.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Toasts::Toasts(Dispatcher& dispatcher, Config config)
    : dispatcher_(dispatcher), config_(config), alive_(std::make_shared<char>(0)) {}

// Destroying alive_ makes the weak pointers in jobs still waiting in the dispatcher fail to lock,
// so those jobs never touch this object.
Toasts::~Toasts() = default;

void Toasts::post(std::string text) {
    if (text.empty()) return;
    // The job may be drained after this overlay is gone (both on the main thread): it checks first.
    dispatcher_.post([this, alive = std::weak_ptr<char>(alive_), t = std::move(text)]() mutable {
        if (alive.lock()) enqueue(std::move(t));
    });
}

void Toasts::enqueue(std::string text) {
    queue_.push_back(std::move(text));
    if (!showing_) showNext();
}

// Also ends the current message: with nothing queued the overlay goes idle. The clock restarts at
// zero, so time overrun by the last message is not taken from the next.
void Toasts::showNext() {
    showing_ = !queue_.empty();
    shownFor_ = 0.0;
    if (!showing_) {
        current_.clear();
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    Trace::emit("toast", {{"text", current_}});
}

void Toasts::update(double dt) {
    if (!showing_) {
        if (!queue_.empty()) showNext();
        return;
    }
    shownFor_ += std::max(0.0, dt);
    if (shownFor_ >= config_.seconds) showNext();
}

// The lower of two ramps wins. With 2.0 seconds and a 0.2 fade, 0.05 s in gives 0.25, 1.0 s gives
// 1 and 1.9 s gives 0.5.
float Toasts::opacity() const {
    if (!showing_) return 0.0f;
    // Keeps a fade time of zero from dividing by zero.
    const double f = std::max(1e-3, config_.fadeSeconds);
    const double a = std::min({1.0, shownFor_ / f, (config_.seconds - shownFor_) / f});
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

void Toasts::clear() {
    queue_.clear();
    showing_ = false;
    current_.clear();
}

void Toasts::draw(DrawList& out, glm::ivec2 screen) {
    if (!showing_) return;
    const float alpha = opacity();
    if (alpha <= 0.0f) return;
    // Sized like a 1080-high layout, whatever the screen.
    const float k = Canvas::scaleFor(screen, {1920.0f, 1080.0f}, 1.0f);
    const float fontSize = 40.0f;
    const float maxWidth = std::min(static_cast<float>(screen.x) / k - 120.0f, 1400.0f);
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * k)));
    // Rasterising is costly, so it is repeated only for a new message or pixel size.
    if (blockText_ != current_ || block_.pixelSize != px) {
        block_ = Fonts::render(Fonts::wrap(current_, fontSize, false, maxWidth), px, false, HAlign::Center);
        blockText_ = current_;
    }
    if (!panel_) panel_ = icons::roundedRect(32);

    const glm::vec2 textSize =
        block_.sprite ? glm::vec2(block_.sprite->width(), block_.sprite->height()) : glm::vec2(0.0f, px);
    const glm::vec2 pad{36.0f * k, 20.0f * k};
    const glm::vec2 boxSize = textSize + pad * 2.0f;
    const glm::vec2 center{static_cast<float>(screen.x) * 0.5f, 150.0f * k};
    const glm::vec2 lo = center - boxSize * 0.5f, hi = center + boxSize * 0.5f;

    // Nine-slice panel in target pixels: corners 24 canvas units.
    const float b = std::min({24.0f * k, boxSize.x * 0.5f, boxSize.y * 0.5f});
    const float bu = panel_->border().x / static_cast<float>(panel_->width());
    const float xs[4] = {lo.x, lo.x + b, hi.x - b, hi.x}, ys[4] = {lo.y, lo.y + b, hi.y - b, hi.y};
    // v runs against y: the box's bottom edge takes v = 1 and its top edge v = 0.
    const float us[4] = {0.0f, bu, 1.0f - bu, 1.0f}, vs[4] = {1.0f, 1.0f - bu, bu, 0.0f};
    // Nine cells of two triangles each, 54 vertices; only the corner cells keep their size as the
    // box grows.
    std::vector<UiVertex> tris;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const UiVertex bl{{xs[i], ys[j]}, {us[i], vs[j]}, glm::vec4(1.0f)};
            const UiVertex tl{{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}, glm::vec4(1.0f)};
            const UiVertex tr{{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}, glm::vec4(1.0f)};
            const UiVertex br{{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}, glm::vec4(1.0f)};
            tris.insert(tris.end(), {bl, tl, tr, bl, tr, br});
        }
    out.addTarget(panel_, tris, {0.08f, 0.08f, 0.10f, 0.86f * alpha});
    if (block_.sprite) {
        std::vector<UiVertex> quad;
        appendQuad(quad, center - textSize * 0.5f, center + textSize * 0.5f);
        out.addTarget(block_.sprite, quad, {1.0f, 1.0f, 1.0f, alpha});
    }
}

}  // namespace engine::ui
