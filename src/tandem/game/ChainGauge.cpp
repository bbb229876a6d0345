/*
 * Turns the chain's tension into a bar. Every frame feeds the highest reading into peak_, and each
 * refresh folds that peak into level_, rounds it and redraws only if the result differs from what
 * is shown.
 */
#include "tandem/game/ChainGauge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"
#include "tandem/game/GameManager.h"
#include "vehicle/drive/Chain.h"

#include <algorithm>
#include <cmath>

namespace tandem {

glm::vec4 ChainGauge::colourFor(float v) {
    const glm::vec4 green(0.20f, 0.80f, 0.30f, 1.0f), yellow(1.0f, 0.85f, 0.20f, 1.0f), red(0.95f, 0.20f, 0.20f, 1.0f);
    if (v <= 0.5f) return glm::mix(green, yellow, std::clamp(v / 0.5f, 0.0f, 1.0f));
    // Halfway to red at 0.675, fully red from 0.85 on.
    return glm::mix(yellow, red, std::clamp((v - 0.5f) / 0.35f, 0.0f, 1.0f));
}

void ChainGauge::update() {
    GameManager* gm = GameManager::instance.get();
    const bool chained = gm && gm->chain && !GameManager::playWithoutChain;
    if (auto* p = panel.get(); p && p->activeSelf() != chained) p->setActive(chained);
    if (!chained) return;
    if (chainSeen_.get() != gm->chain.get() || (monitor_.get() && monitor_->isPendingDestroy())) {
        chainSeen_ = gm->chain.get();
        monitor_ = gm->chain->getComponent<vehicle::ChainMonitor>();
    }
    const vehicle::ChainMonitor* monitor = monitor_.get();
    // Every frame, so a spike between two readings is not missed.
    peak_ = std::max(peak_, monitor ? monitor->tension() : 0.0f);
    const float dt = static_cast<float>(engine::Time::deltaTime());
    sinceRefresh_ += dt;
    // The huge starting value of sinceRefresh_ makes the first chained frame refresh at once.
    if (sinceRefresh_ < refreshInterval) return;
    // A higher peak wins immediately; otherwise the level sinks. From 0.80 with a peak of 0.50,
    // 0.1 s later it is 0.74.
    level_ = std::max(peak_, level_ - fallPerSecond * sinceRefresh_);
    sinceRefresh_ = 0.0f;
    peak_ = 0.0f;

    const float v = std::round(std::clamp(level_, 0.0f, 1.0f) * 100.0f) / 100.0f;
    if (v == shown_) return;
    shown_ = v;
    if (auto* b = bar.get()) {
        b->setFillAmount(v);
        b->setColor(colourFor(v));
    }
    engine::Trace::emit("gauge",
                        {{"path", gameObject().path()}, {"value", std::round(static_cast<double>(v) * 100.0) / 100.0}});
}

}  // namespace tandem
